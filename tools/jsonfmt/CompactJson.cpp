#include "tools/jsonfmt/CompactJson.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace jsonfmt {
namespace {

constexpr size_t kWidth = 100;

struct Node;

// An array element or an object member, with the comments written on the
// lines before it and the one written after it on its own line.
struct Item {
  std::vector<std::string> before;
  std::string key;  // as written, quotes included; empty in an array
  std::unique_ptr<Node> value;
  std::string after;
};

struct Node {
  char open = 0;       // '{' or '[', or 0 for a scalar
  std::string scalar;  // as written
  std::vector<Item> items;
  std::vector<std::string> closing;  // comments before the closing bracket
  size_t line = 0;                    // where it opens
  bool spread = false;                // opened and closed on different lines
};

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  // Comments before the root, the root, comments after it.
  std::vector<std::string> leading, trailing;
  std::unique_ptr<Node> Document() {
    leading = Comments();
    auto root = Value();
    trailing = Comments();
    if (pos_ != s_.size()) Fail("text after the document");
    return root;
  }

 private:
  std::string_view s_;
  size_t pos_ = 0;

  [[noreturn]] void Fail(const std::string& what) const {
    size_t line = 1;
    for (size_t i = 0; i < pos_ && i < s_.size(); ++i) line += s_[i] == '\n';
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
  }

  // Skips blanks; true when a line ended among them.
  bool Blank() {
    bool newline = false;
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
      newline |= s_[pos_++] == '\n';
    return newline;
  }

  bool AtComment() const { return s_.substr(pos_, 2) == "//" || s_.substr(pos_, 2) == "/*"; }

  std::string Comment() {
    size_t start = pos_;
    if (s_.substr(pos_, 2) == "//") {
      pos_ = std::min(s_.find('\n', pos_), s_.size());
    } else {
      size_t end = s_.find("*/", pos_ + 2);
      if (end == std::string_view::npos) Fail("a comment that does not end");
      pos_ = end + 2;
    }
    std::string text(s_.substr(start, pos_ - start));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
    return text;
  }

  std::vector<std::string> Comments() {
    std::vector<std::string> out;
    Blank();
    while (AtComment()) {
      out.push_back(Comment());
      Blank();
    }
    return out;
  }

  // A comment after a value on the same line.
  std::string SameLineComment() {
    size_t start = pos_;
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    if (AtComment()) return Comment();
    pos_ = start;
    return {};
  }

  std::string String() {
    size_t start = pos_++;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      if (s_[pos_] == '\n') Fail("a string that does not end on its line");
      pos_ += s_[pos_] == '\\' ? 2 : 1;
    }
    if (pos_ >= s_.size()) Fail("a string that does not end");
    ++pos_;
    return std::string(s_.substr(start, pos_ - start));
  }

  std::string Word() {
    size_t start = pos_;
    while (pos_ < s_.size() && std::string_view("+-.0123456789eEtruefalsn").find(s_[pos_]) != std::string_view::npos)
      ++pos_;
    std::string word(s_.substr(start, pos_ - start));
    if (word.empty()) Fail(std::string("unexpected '") + (pos_ < s_.size() ? s_[pos_] : ' ') + "'");
    if (word != "true" && word != "false" && word != "null") {
      size_t used = 0;
      try {
        (void)std::stod(word, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used != word.size()) Fail("'" + word + "' is not a value");
    }
    return word;
  }

  std::unique_ptr<Node> Value() {
    if (++depth_ > kMaxDepth) Fail("nested too deeply");
    auto node = std::make_unique<Node>();
    if (pos_ >= s_.size()) Fail("the document ends early");
    char c = s_[pos_];
    if (c == '"') {
      node->scalar = String();
    } else if (c == '{' || c == '[') {
      Container(*node);
    } else {
      node->scalar = Word();
    }
    --depth_;
    return node;
  }

  // The line (from 1) at pos_; pos_ only moves forward.
  size_t Line() {
    line_ += static_cast<size_t>(std::count(s_.begin() + static_cast<long>(counted_), s_.begin() + static_cast<long>(pos_), '\n'));
    counted_ = pos_;
    return line_;
  }
  size_t counted_ = 0, line_ = 1;
  static constexpr int kMaxDepth = 256;
  int depth_ = 0;

  void Container(Node& node) {
    const size_t line = node.line = Line();
    node.open = s_[pos_++];
    const char close = node.open == '{' ? '}' : ']';
    for (;;) {
      std::vector<std::string> before = Comments();
      if (pos_ < s_.size() && s_[pos_] == close) {
        node.spread = Line() != line;
        ++pos_;
        node.closing = std::move(before);
        return;
      }
      Item item;
      item.before = std::move(before);
      if (node.open == '{') {
        if (pos_ >= s_.size() || s_[pos_] != '"') Fail("expected a member name");
        item.key = String();
        Blank();
        if (pos_ >= s_.size() || s_[pos_] != ':') Fail("expected ':'");
        ++pos_;
        if (!Comments().empty()) Fail("a comment between a name and its value");
      }
      item.value = Value();
      item.after = SameLineComment();
      Blank();
      const bool comma = pos_ < s_.size() && s_[pos_] == ',';
      if (comma) {
        ++pos_;
        if (item.after.empty()) item.after = SameLineComment();
      }
      node.items.push_back(std::move(item));
      if (!comma) {
        node.closing = Comments();
        if (pos_ >= s_.size() || s_[pos_] != close) Fail(std::string("expected ',' or '") + close + "'");
        node.spread = Line() != line;
        ++pos_;
        return;
      }
    }
  }
};

bool HasComments(const Node& node) {
  if (!node.closing.empty()) return true;
  for (const Item& item : node.items)
    if (!item.before.empty() || !item.after.empty() || HasComments(*item.value)) return true;
  return false;
}

// The node on one line, or nothing when a comment inside needs its own line.
std::optional<std::string> OneLine(const Node& node) {
  if (!node.open) return node.scalar;
  if (HasComments(node)) return std::nullopt;
  if (node.items.empty()) return std::string(node.open == '{' ? "{}" : "[]");
  std::string out(1, node.open);
  if (node.open == '{') out += ' ';
  for (size_t i = 0; i < node.items.size(); ++i) {
    if (i) out += ", ";
    if (!node.items[i].key.empty()) out += node.items[i].key + ": ";
    out += *OneLine(*node.items[i].value);
  }
  out += node.open == '{' ? " }" : "]";
  return out;
}

bool AllScalars(const Node& node) {
  for (const Item& item : node.items)
    if (item.value->open) return false;
  return true;
}

// Two to four plain values: a vector, a colour, a key of a curve.
bool IsVector(const Node& node) {
  return node.open == '[' && node.items.size() >= 2 && node.items.size() <= 4 && AllScalars(node);
}

void Write(const Node& node, size_t indent, size_t column, std::string& out) {
  std::optional<std::string> line = OneLine(node);
  // A vector stays on one line however far in it starts.
  if (line && (!node.open || column + line->size() <= kWidth || IsVector(node))) {
    out += *line;
    return;
  }
  const std::string pad(indent + 2, ' ');
  if (line && node.open == '[' && AllScalars(node)) {
    // A long list of plain values (mesh data) fills its lines.
    out += '[';
    size_t at = kWidth;
    for (size_t i = 0; i < node.items.size(); ++i) {
      const std::string value = node.items[i].value->scalar + (i + 1 < node.items.size() ? "," : "");
      if (at + 1 + value.size() > kWidth) {
        out += "\n" + pad;
        at = pad.size();
      } else {
        out += ' ';
        ++at;
      }
      out += value;
      at += value.size();
    }
    out += "\n" + std::string(indent, ' ') + ']';
    return;
  }
  out += node.open;
  for (size_t i = 0; i < node.items.size(); ++i) {
    const Item& item = node.items[i];
    for (const std::string& c : item.before) out += "\n" + pad + c;
    out += "\n" + pad;
    size_t start = out.size() - pad.size();
    if (!item.key.empty()) out += item.key + ": ";
    // The comma counts against the width too.
    Write(*item.value, indent + 2, out.size() - start + 1, out);
    if (i + 1 < node.items.size()) out += ',';
    if (!item.after.empty()) out += " " + item.after;
  }
  for (const std::string& c : node.closing) out += "\n" + pad + c;
  out += "\n" + std::string(indent, ' ') + (node.open == '{' ? '}' : ']');
}

// The first line (counted from 1) where a list of plain values is spread
// over lines, or 0.
size_t FirstSpreadVector(const Node& node) {
  if (!node.open) return 0;
  if (IsVector(node) && node.spread && !HasComments(node))
    return node.line;
  for (const Item& item : node.items)
    if (size_t line = FirstSpreadVector(*item.value)) return line;
  return 0;
}

}  // namespace

std::string Format(std::string_view text) {
  Parser parser(text);
  std::unique_ptr<Node> root = parser.Document();
  std::string out;
  for (const std::string& c : parser.leading) out += c + "\n";
  Write(*root, 0, 0, out);
  out += "\n";
  for (const std::string& c : parser.trailing) out += c + "\n";
  return out;
}

size_t SpreadVectorLine(std::string_view text) {
  Parser parser(text);
  return FirstSpreadVector(*parser.Document());
}

}  // namespace jsonfmt
