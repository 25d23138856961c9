#include "game/shell/EventsMgr.h"

#include <algorithm>
#include <memory>

#include "platform/core/Log.h"

namespace Engine {

namespace {
std::unique_ptr<EventsMgr>& instanceSlot() {
    static std::unique_ptr<EventsMgr> slot;
    return slot;
}
/// One handler that does nothing, shared by every key.
const CommonEvent& emptyHandler() {
    static const CommonEvent empty;
    return empty;
}
}  // namespace

EventsMgr& EventsMgr::Instance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new EventsMgr());
        slot->Init();
    }
    return *slot;
}

void EventsMgr::Depose() { instanceSlot().reset(); }

bool EventsMgr::AddDelegate(const std::string& key) {
    return m_dicEvents.emplace(key, std::vector<CommonEvent>{emptyHandler()}).second;
}

void EventsMgr::AttachEvent(const std::string& key, const CommonEvent& handler) {
    if (!m_dicEvents.contains(key)) AddDelegate(key);
    m_dicEvents[key].push_back(handler);
}

void EventsMgr::DetachEvent(const std::string& key, const CommonEvent& handler) {
    auto it = m_dicEvents.find(key);
    if (it == m_dicEvents.end()) {
        platform::Log::warning("没有这个定义的事件:" + key);
        return;
    }
    // Every copy goes: one removal per equal entry of the list as it was.
    auto& list = it->second;
    const auto copies = std::count(list.begin() + 1, list.end(), handler);
    for (long i = 0; i < copies; ++i) {
        auto last = std::find(list.rbegin(), list.rend() - 1, handler);
        list.erase(std::next(last).base());
    }
}

void EventsMgr::TriggerEvent(const std::string& key, const std::any& param) {
    if (!m_dicEvents.contains(key)) AddDelegate(key);
    // Handlers attached or detached by a handler take effect from the next trigger.
    const std::vector<CommonEvent> handlers = m_dicEvents[key];
    for (const CommonEvent& h : handlers) h(param);
}

std::size_t EventsMgr::handlerCount(const std::string& key) const {
    auto it = m_dicEvents.find(key);
    return it == m_dicEvents.end() ? 0 : it->second.size();
}

}  // namespace Engine
