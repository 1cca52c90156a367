#include "utils/thread/StopPointGuards.h"

#include <boost/thread/thread.hpp>

namespace utils {

struct UnstoppableGuard::State {
    boost::this_thread::disable_interruption disabled;
};

struct StoppableGuard::State {
    explicit State(boost::this_thread::disable_interruption& outer) : restored(outer) {}
    boost::this_thread::restore_interruption restored;
};

UnstoppableGuard::UnstoppableGuard() : state_(std::make_unique<State>()) {}
UnstoppableGuard::~UnstoppableGuard() = default;

StoppableGuard::StoppableGuard(UnstoppableGuard& outer) : state_(std::make_unique<State>(outer.state_->disabled)) {}
StoppableGuard::~StoppableGuard() = default;

} // namespace utils
