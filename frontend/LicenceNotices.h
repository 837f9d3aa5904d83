#pragma once
// The settings screen's licence notices: the index and every notice in the
// resources' licences/ folder (the build writes it, the package carries it),
// read when the panel first opens and shown a page of `linesPerPage` lines at
// a time, the index first. Missing notices write one error line and the page
// says so; the menu goes on.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace hushaby {

class LicenceNotices : public engine::Component {
 public:
  engine::Ref<engine::Text> txt_notice;  // the page of notice text
  engine::Ref<engine::Text> txt_page;    // which notice and page: "SDL2  2 / 5"
  int linesPerPage = 18;

  void NextPage();
  void PreviousPage();

 protected:
  void OnEnable() override;

 private:
  struct Page {
    std::string name;   // the notice it belongs to
    int number, count;  // its place within that notice, from 1
    std::string text;
  };
  std::vector<Page> pages_;
  size_t shown_ = 0;

  void Load();
  void AddNotice(const std::string& name, const std::string& text);
  void Show(size_t page);
};

}  // namespace hushaby
