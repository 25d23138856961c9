#include "platform/ui/Handler.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace platform {

Handler::Handler(Exposed& target, std::string method)
    : target_(&target), method_(std::move(method)), qualified_(target.className() + "." + method_) {
    if (auto* obj = dynamic_cast<Object*>(&target)) {
        life_ = obj->lifeToken();
        watched_ = true;
    }
    if (!target.methods().find(method_))
        Log::error("Handler " + qualified_ + " is not an exposed method; the button will do nothing");
}

Exposed* Handler::target() const {
    if (!target_) return nullptr;
    if (watched_) {
        auto alive = life_.lock();
        if (!alive || !*alive) return nullptr;
    }
    return target_;
}

void Handler::call() const {
    Exposed* t = target();
    if (!t) {
        if (target_) Log::warning("Handler " + qualified_ + " not called: its object is gone");
        return;
    }
    try {
        CallResult r = t->call(method_);
        if (!r.ok) Log::error("Handler " + qualified_ + " failed: " + r.error);
    } catch (const std::exception& e) {
        Log::error("Handler " + qualified_ + " threw: " + e.what());
    } catch (...) {
        Log::error("Handler " + qualified_ + " threw");
    }
}

}  // namespace platform
