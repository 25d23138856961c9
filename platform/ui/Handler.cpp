/*
 * Binds a target and a method name once, then calls by that name on demand. The constructor builds
 * the display name, takes a life token where the target has one and logs a bad binding early.
 * call() goes through target(), which checks the token each time.
 */
#include "platform/ui/Handler.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace platform {

namespace {

/// An argument as the console writes it: 3, true, 1.5, text.
std::string word(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return valueToJson(v);
}

}  // namespace

// qualified_ reads the member method_, because the parameter has been moved from by then; method_
// must stay declared before qualified_.
Handler::Handler(Exposed& target, std::string method, std::vector<Value> args)
    : target_(&target),
      method_(std::move(method)),
      args_(std::move(args)),
      qualified_(target.className() + "." + method_) {
    for (const Value& a : args_) {
        qualified_ += ' ';
        qualified_ += word(a);
    }
    if (auto* obj = dynamic_cast<Object*>(&target)) {
        life_ = obj->lifeToken();
        watched_ = true;
    }
    // A mismatch is only logged: the handler stays bound, and call() still tries it.
    const MethodEntry* entry = target.methods().find(method_);
    if (!entry) Log::error("Handler " + qualified_ + " is not an exposed method; the button will do nothing");
    else if (entry->arity != static_cast<int>(args_.size()))
        Log::error(strCat("Handler ", qualified_, " takes ", entry->arity, " arguments, not ", args_.size(),
                          "; the button will do nothing"));
}

Exposed* Handler::target() const {
    if (!target_) return nullptr;
    if (watched_) {
        // The target counts as gone if the token has expired or holds false.
        auto alive = life_.lock();
        if (!alive || !*alive) return nullptr;
    }
    return target_;
}

void Handler::call() const {
    Exposed* t = target();
    if (!t) {
        // Only a bound handler warns; an unbound one returns silently.
        if (target_) Log::warning("Handler " + qualified_ + " not called: its object is gone");
        return;
    }
    try {
        CallResult r = t->call(method_, args_);
        if (!r.ok) Log::error("Handler " + qualified_ + " failed: " + r.error);
    } catch (const std::exception& e) {
        Log::error("Handler " + qualified_ + " threw: " + e.what());
    } catch (...) {
        Log::error("Handler " + qualified_ + " threw");
    }
}

}  // namespace platform
