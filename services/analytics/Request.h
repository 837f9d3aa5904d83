#pragma once
// An asynchronous request to the analytics and messaging service (the
// dependency check, topic subscriptions, tokens, ...). It finishes in one of
// three ways: completed (with its value), failed (with the flattened list of
// inner errors, some of them the messaging service's own with an error code),
// or cancelled. Continuations run on the main thread, in frame step 1: in the
// step that finishes the request, or at the next one when it had finished
// already; never inside ContinueOnMainThread itself, and never for an owner
// that has been destroyed.
//
//   analytics.SubscribeToTopic(topic).ContinueOnMainThread(
//       {*this, [this](const RequestResult<>& r) { LogTaskCompletion(r, "SubscribeAsync"); }});
//
// The service answering it holds the RequestAnswer.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/core/Dispatcher.h"
#include "services/core/Handler.h"

namespace services {

enum class RequestStatus { Pending, Completed, Failed, Cancelled };

// The messaging service's error codes.
enum class MessagingError {
  None,
  Unknown,
  FailedToRegisterForRemoteNotifications,
  InvalidTopicName,
  NoRegistrationToken,
};

const char* RequestStatusName(RequestStatus status);
// "InvalidTopicName", ...
const char* MessagingErrorName(MessagingError error);

// One inner error of a failed request.
struct RequestError {
  std::string message;
  std::optional<MessagingError> messagingError;  // set when it is the messaging service's own error

  RequestError(std::string text, std::optional<MessagingError> code = std::nullopt)
      : message(std::move(text)), messagingError(code) {}
};

struct RequestOutcome {
  RequestStatus status = RequestStatus::Pending;
  std::vector<RequestError> errors;

  bool completed() const { return status == RequestStatus::Completed; }
  bool failed() const { return status == RequestStatus::Failed; }
  bool cancelled() const { return status == RequestStatus::Cancelled; }
};

// What a request without a value gives.
struct Done {};

template <class T = Done>
struct RequestResult : RequestOutcome {
  T value{};
};

template <class T>
class RequestAnswer;

template <class T = Done>
class Request {
 public:
  using Result = RequestResult<T>;

 private:
  struct State {
    Dispatcher* dispatcher = nullptr;
    Result result;
    std::vector<Handler<const Result&>> continuations;
  };
  std::shared_ptr<State> state_;

  explicit Request(std::shared_ptr<State> state) : state_(std::move(state)) {}
  friend class RequestAnswer<T>;

 public:
  Request() = default;  // never finishes

  RequestStatus status() const { return state_ ? state_->result.status : RequestStatus::Pending; }
  const Result& result() const {
    static const Result pending;
    return state_ ? state_->result : pending;
  }

  void ContinueOnMainThread(Handler<const Result&> handler) const {
    if (!state_) return;
    if (state_->result.status == RequestStatus::Pending) {
      state_->continuations.push_back(std::move(handler));
      return;
    }
    state_->dispatcher->After(0.0, [state = state_, handler = std::move(handler)] { handler(state->result); });
  }
};

template <class T = Done>
class RequestAnswer {
  std::shared_ptr<typename Request<T>::State> state_;

 public:
  explicit RequestAnswer(Dispatcher& dispatcher) : state_(std::make_shared<typename Request<T>::State>()) {
    state_->dispatcher = &dispatcher;
  }

  Request<T> request() const { return Request<T>(state_); }

  // On the main thread, in step 1. A request finishes once; a later Finish,
  // or one with a Pending status, is ignored.
  void Finish(RequestResult<T> result) const {
    if (state_->result.status != RequestStatus::Pending || result.status == RequestStatus::Pending) return;
    state_->result = std::move(result);
    auto continuations = std::move(state_->continuations);
    state_->continuations.clear();
    for (const auto& c : continuations) c(state_->result);
  }
};

}  // namespace services
