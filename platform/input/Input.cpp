/*
 * Collects input events in a queue and turns them, once per frame, into held states and one-frame
 * edges that the game polls. The producer calls only append; beginFrame, run by an engine hook,
 * clears the old edges and passes the queued events in order to apply, which changes the state.
 * pressNow is the exception: it sets button 0 at once and queues only the release. Action queries
 * join the action's own state with that of the keys bound to it.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>

#include "platform/core/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/SystemNotice.h"

namespace platform {

namespace {

// Indexed by the value of Key, so the order must follow the enum.
constexpr std::array<const char*, static_cast<int>(Key::Count)> kKeyNames = {
    "unknown", "escape", "space", "enter", "backspace", "tab", "left", "right", "up",  "down", "a",   "b",
    "c",       "d",      "e",     "f",     "g",         "h",   "i",    "j",     "k",   "l",    "m",   "n",
    "o",       "p",      "q",     "r",     "s",         "t",   "u",    "v",     "w",   "x",    "y",   "z",
    "0",       "1",      "2",     "3",     "4",         "5",   "6",    "7",     "8",   "9",    "f1",  "f2",
    "f3",      "f4",     "f5",    "f6",    "f7",        "f8",  "f9",   "f10",   "f11", "f12",  "alt", "shift",
};

// Event codes arrive as plain integers; these checks keep them from indexing outside the state
// arrays.
bool validKey(Key k) { return k != Key::Unknown && k < Key::Count; }
bool validButton(int b) { return b >= 0 && b < Input::kButtons; }
bool validAction(int a) { return a >= 0 && a < static_cast<int>(Action::Count); }

}  // namespace

// Ignores case and also takes "esc" and "return", which keyName writes back as "escape" and
// "enter".
Key keyFromName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "esc") return Key::Escape;
    if (lower == "return") return Key::Enter;
    for (std::size_t i = 1; i < kKeyNames.size(); ++i)
        if (lower == kKeyNames[i]) return static_cast<Key>(i);
    return Key::Unknown;
}

const char* keyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : "unknown";
}

Input::Input(Engine& engine) : engine_(engine), bindings_(Bindings::defaults()) {
    // The section is added once per process, however many Inputs are made. Its callback looks up
    // the current engine's Input at dump time and so keeps no pointer to this one.
    static bool consoleDone = false;
    if (!consoleDone) {
        consoleDone = true;
        // `dump input`: the rumbles asked for and what the last press was made with.
        Automation::addDumpSection("input", [] {
            Engine* e = Engine::tryCurrent();
            Input* in = e ? e->findService<Input>() : nullptr;
            static const char* sources[] = {"none", "mouse", "touch", "keys", "gamepad"};
            if (!in) return std::string(R"({"rumbles":0,"lastTapSource":"none"})");
            return strCat(R"({"rumbles":)", in->rumbles(), R"(,"lastTapSource":")",
                          sources[static_cast<int>(in->lastTapSource())], "\"}");
        });
    }
    if (const std::string path = Settings::get("controls"); !path.empty()) {
        BindingsRead read = loadBindingsFile(path);
        if (!read.error.empty()) {
            Log::error("controls: " + read.error + "; the default keys are used");
            SystemNotice::raise("controls", "Your key settings could not be read: the default keys are used");
        } else {
            SystemNotice::clear("controls");
        }
        // After an error read.bindings already holds the defaults, so both outcomes can be stored
        // the same way.
        bindings_ = std::move(read.bindings);
    }
    // Before every other Input-phase hook, so the UI reads this frame's edges.
    hook_ = engine_.addHook(
        Phase::Input, [this] { beginFrame(); }, -1000);
}

// The hook captures this object, so it must not outlive it.
Input::~Input() { engine_.removeHook(hook_); }

Input& Input::get() { return Engine::current().service<Input>(); }

// The event's code is a key, button, touch id or action, depending on its kind. The state stays as
// it was until the next beginFrame applies the event.
void Input::keyDown(Key key) { queue_.push_back({EventKind::KeyDown, static_cast<int>(key), {}}); }
void Input::keyUp(Key key) { queue_.push_back({EventKind::KeyUp, static_cast<int>(key), {}}); }
void Input::pointerMove(Vec2 p) { queue_.push_back({EventKind::Move, 0, p}); }
void Input::pointerDown(int button, Vec2 p, TapSource source) {
    queue_.push_back({EventKind::Down, button, p, source});
}
void Input::pointerUp(int button, Vec2 p) { queue_.push_back({EventKind::Up, button, p}); }
void Input::touchBegin(int id, Vec2 p) { queue_.push_back({EventKind::TouchBegin, id, p}); }
void Input::touchMove(int id, Vec2 p) { queue_.push_back({EventKind::TouchMove, id, p}); }
void Input::touchEnd(int id, Vec2 p) { queue_.push_back({EventKind::TouchEnd, id, p}); }

void Input::actionDown(Action a, TapSource source) {
    queue_.push_back({EventKind::ActionDown, static_cast<int>(a), {}, source});
}

void Input::rumble(float strength, int milliseconds) {
    // Counted even when no sink is set, so the dump can still tell how many rumbles were asked
    // for.
    ++rumbles_;
    if (rumbleSink_) rumbleSink_(strength, milliseconds);
}
void Input::actionUp(Action a) { queue_.push_back({EventKind::ActionUp, static_cast<int>(a), {}}); }

// Lets code later in the same frame see the press without waiting for the queue. If button 0 is
// already held, it changes nothing and returns false. The queued release is marked internal, so it
// survives the replay filter and is not shown to the observer. When called from the feed, that
// release waits one more frame, since the press belongs to the current one.
bool Input::pressNow(Vec2 p, TapSource source) {
    if (buttonHeld_[0]) return false;
    pointer_ = p;
    lastTapSource_ = source;
    buttonHeld_[0] = buttonDown_[0] = true;
    queue_.push_back({EventKind::Up, 0, p, TapSource::Mouse, true});
    return true;
}

// Queues ordinary releases instead of clearing the flags, so they pass through apply and keys and
// buttons still get their up edges. Touches that have already ended are skipped.
void Input::releaseAll() {
    for (int a = 0; a < kActions; ++a)
        if (actionHeld_[a]) actionUp(static_cast<Action>(a));
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
        if (held_[k]) keyUp(static_cast<Key>(k));
    for (int b = 0; b < kButtons; ++b)
        if (buttonHeld_[b]) pointerUp(b, pointer_);
    for (const Touch& t : touches_)
        if (t.phase != TouchPhase::Ended) touchEnd(t.id, t.position);
}

void Input::beginFrame() {
    // Edges last one frame, so they are cleared before any new event is applied; the held flags
    // carry over.
    std::fill(std::begin(down_), std::end(down_), false);
    std::fill(std::begin(up_), std::end(up_), false);
    std::fill(std::begin(buttonDown_), std::end(buttonDown_), false);
    std::fill(std::begin(buttonUp_), std::end(buttonUp_), false);
    std::fill(std::begin(actionDown_), std::end(actionDown_), false);
    // An ended touch stays listed for the rest of the frame it ended in, so readers can see that
    // phase, and is dropped here. The others count as stationary until a move arrives.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;

    if (feed_) {
        // A replay: the producers' events are not the match's; the feed's are (pressNow's own
        // releases stay, as the replayed frames make them again).
        std::erase_if(queue_, [](const Event& e) { return !e.internal; });
        // Called after the filter, so the events it queues are kept and handled in this same
        // frame.
        feed_(*this);
    }
    // A press and its release queued for the same frame would cancel out; keep the release
    // for the next frame so the press is seen.
    std::vector<Event> later;
    for (const Event& e : queue_) {
        bool releases = e.kind == EventKind::KeyUp || e.kind == EventKind::Up || e.kind == EventKind::TouchEnd ||
                        e.kind == EventKind::ActionUp;
        // Compares with edges set by events applied earlier in this loop. The validity checks come
        // first because the code is then used as an index.
        bool pressedThisFrame = (e.kind == EventKind::KeyUp && validKey(static_cast<Key>(e.code)) && down_[e.code]) ||
                                (e.kind == EventKind::ActionUp && validAction(e.code) && actionDown_[e.code]) ||
                                (e.kind == EventKind::Up && validButton(e.code) && buttonDown_[e.code]) ||
                                (e.kind == EventKind::TouchEnd &&
                                 std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) {
                                     return t.id == e.code && t.phase == TouchPhase::Began;
                                 }));
        // Once one release is held back, everything after it waits too, which keeps the order.
        // Down, up, down of one key in a single frame gives a press now, then the release and the
        // second press in the next frame.
        if (!later.empty() || (releases && pressedThisFrame)) {
            later.push_back(e);
            continue;
        }
        // The observer hears of an event in the frame it takes effect, so a postponed one is
        // reported once, when it is applied.
        if (observer_ && !e.internal) observer_(e);
        apply(e);
    }
    queue_ = std::move(later);
}

void Input::apply(const Event& e) {
    switch (e.kind) {
        case EventKind::KeyDown:
            if (!validKey(static_cast<Key>(e.code))) return;
            if (!held_[e.code]) down_[e.code] = true;  // key repeat is not a new press
            held_[e.code] = true;
            return;
        case EventKind::KeyUp:
            // A release without a press before it gives no up edge.
            if (!validKey(static_cast<Key>(e.code)) || !held_[e.code]) return;
            held_[e.code] = false;
            up_[e.code] = true;
            return;
        case EventKind::Move: pointer_ = e.position; return;
        case EventKind::Down:
            pointer_ = e.position;
            // The pointer has moved by now even if the press is ignored; a second press of a held
            // button leaves the tap source alone.
            if (!validButton(e.code) || buttonHeld_[e.code]) return;
            lastTapSource_ = e.source;
            buttonHeld_[e.code] = buttonDown_[e.code] = true;
            return;
        case EventKind::Up:
            pointer_ = e.position;
            if (!validButton(e.code) || !buttonHeld_[e.code]) return;
            buttonHeld_[e.code] = false;
            buttonUp_[e.code] = true;
            return;
        case EventKind::TouchBegin:
            lastTapSource_ = TapSource::Touch;
            // A begin for an id still in the list adds no second touch.
            if (std::none_of(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.code; }))
                touches_.push_back({e.code, e.position, TouchPhase::Began});
            return;
        case EventKind::TouchMove:
            for (Touch& t : touches_)
                if (t.id == e.code && t.phase != TouchPhase::Ended) {
                    t.position = e.position;
                    // A touch that begins and moves in one frame stays Began; beginFrame relies on
                    // that to postpone its release.
                    if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
                }
            return;
        case EventKind::TouchEnd:
            for (Touch& t : touches_)
                if (t.id == e.code) {
                    t.position = e.position;
                    t.phase = TouchPhase::Ended;
                }
            return;
        case EventKind::ActionDown:
            if (!validAction(e.code)) return;
            // A repeated down while the action is held makes no new edge and keeps the source of
            // the first.
            if (!actionHeld_[e.code]) {
                actionDown_[e.code] = true;
                actionSource_[e.code] = e.source;
            }
            actionHeld_[e.code] = true;
            return;
        case EventKind::ActionUp:
            // Actions have no up edge; only the held flag changes.
            if (validAction(e.code)) actionHeld_[e.code] = false;
            return;
        case EventKind::Count: return;
    }
}

bool Input::getKey(Key k) const { return validKey(k) && held_[static_cast<int>(k)]; }
bool Input::getKeyDown(Key k) const { return validKey(k) && down_[static_cast<int>(k)]; }
bool Input::getKeyUp(Key k) const { return validKey(k) && up_[static_cast<int>(k)]; }
// Counts keys and pointer buttons, but not touches or actions sent through actionDown.
bool Input::anyKeyDown() const {
    return std::any_of(std::begin(down_), std::end(down_), [](bool b) { return b; }) ||
           std::any_of(std::begin(buttonDown_), std::end(buttonDown_), [](bool b) { return b; });
}
// True for the action's own edge or for a fresh press of any key bound to it, so callers need not
// know which device was used.
bool Input::getActionDown(Action a) const {
    if (!validAction(static_cast<int>(a))) return false;
    if (actionDown_[static_cast<int>(a)]) return true;
    for (Key k : bindings_.of(a))
        if (getKeyDown(k)) return true;
    return false;
}
TapSource Input::actionSource(Action a) const {
    const int i = static_cast<int>(a);
    // The stored source counts only in the frame of the actionDown edge; otherwise the answer is
    // Keys, which fits an action set off by a bound key.
    return validAction(i) && actionDown_[i] ? actionSource_[i] : TapSource::Keys;
}

bool Input::getAction(Action a) const {
    if (!validAction(static_cast<int>(a))) return false;
    if (actionHeld_[static_cast<int>(a)]) return true;
    for (Key k : bindings_.of(a))
        if (getKey(k)) return true;
    return false;
}
// A button number out of range reads as not pressed.
bool Input::getMouseButton(int b) const { return validButton(b) && buttonHeld_[b]; }
bool Input::getMouseButtonDown(int b) const { return validButton(b) && buttonDown_[b]; }
bool Input::getMouseButtonUp(int b) const { return validButton(b) && buttonUp_[b]; }

}  // namespace platform
