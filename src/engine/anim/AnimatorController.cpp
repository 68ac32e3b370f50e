/*
 * Turns JSON text into an immutable controller and evaluates root-motion curves. Load reads the
 * file and hands its text to Parse, which parses the JSON and lets AnimatorControllerReader fill a
 * fresh controller. The reader resolves names to vector indices as it goes, so parameters must be
 * read before states, and both before transitions. Each step returns false at the first fault,
 * with the message in one error string, and Parse then drops the half-filled controller and
 * returns null. Code that runs later relies on the indices and ranges checked here.
 */
#include "engine/core/JsonLimits.h"
#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace {

using nlohmann::json;

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

const char* KindText(AnimatorParameterKind kind) {
    switch (kind) {
        case AnimatorParameterKind::Float:
            return "float";
        case AnimatorParameterKind::Int:
            return "int";
        case AnimatorParameterKind::Bool:
            return "bool";
        case AnimatorParameterKind::Trigger:
            return "trigger";
    }
    return "float";
}

// Needs at least one key and times in ascending order, which ReadRootMotion enforces. Values are
// held flat before the first key and after the last. With keys at 0.2 (forward 0) and 0.6 (forward
// 2), t = 0.3 gives f = 0.25 and forward 0.5.
float Interpolate(const std::vector<RootMotionKey>& keys, float t, bool up) {
    auto pick = [up](const RootMotionKey& k) { return up ? k.up : k.forward; };
    if (t <= keys.front().time) return pick(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        const RootMotionKey& a = keys[i - 1];
        const RootMotionKey& b = keys[i];
        // The first key at or after t closes the segment. When two keys share a time the curve
        // jumps there: t equal to that time takes the earlier key's value, and a later t starts
        // from the second.
        if (t <= b.time) {
            float span = b.time - a.time;
            float f = span > 0.0f ? (t - a.time) / span : 1.0f;
            return pick(a) + (pick(b) - pick(a)) * f;
        }
    }
    return pick(keys.back());
}

}  // namespace

// x is the forward displacement and y the upward one. A looping state's result grows across
// cycles, so the difference of two calls stays correct when a frame crosses the loop point: with
// forward running from 0 to 2, times 0.9 and 1.1 give 1.8 and 2.2, a step of 0.4 rather than a
// jump back.
Vector2 AnimatorState::RootMotionAt(double normalizedTime) const {
    if (rootMotion.empty() || !std::isfinite(normalizedTime)) return {};
    auto at = [this](float t) {
        return Vector2(Interpolate(rootMotion, t, false), Interpolate(rootMotion, t, true));
    };
    if (normalizedTime <= 0.0) return at(0.0f);
    // A one-shot state stops moving after its single pass, so differences past 1 are zero.
    if (!loop) return at(static_cast<float>(std::min(normalizedTime, 1.0)));
    double cycles = std::floor(normalizedTime);
    // Subtracting the start value keeps a curve that begins away from zero from adding that offset
    // again every cycle. For example, forward 1 to 3 adds 2 per cycle, so time 1.0 gives 1 + 2 = 3
    // and joins up with the end of the first pass.
    Vector2 perCycle = at(1.0f) - at(0.0f);
    Vector2 inCycle = at(static_cast<float>(normalizedTime - cycles));
    return inCycle + perCycle * static_cast<float>(cycles);
}

// Returns the index by which states, transitions and the state machine's value array refer to a
// parameter, or -1 when the name is absent. Matching is exact and case-sensitive.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Works like FindParameter; while states are being read it sees only those already added, which is
// how ReadStates spots duplicates.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Builds a controller from a parsed document, stopping at the first fault with a message that names it.
class AnimatorControllerReader {
public:
    // Keeps a reference to the controller, which must outlive the reader. The class sits outside
    // the unnamed namespace because the controller's friend declaration names
    // engine::AnimatorControllerReader.
    AnimatorControllerReader(AnimatorController& c, std::string source) : out(c), source(std::move(source)) {}

    bool Read(const json& doc) {
        if (!doc.is_object()) return Fail("the top level must be an object");
        if (!CheckKeys(doc, {"parameters", "defaultState", "states", "transitions"}, "the top level"))
            return false;
        if (!ReadParameters(doc)) return false;
        if (!ReadStates(doc)) return false;
        if (!ReadDefaultState(doc)) return false;
        return ReadTransitions(doc);
    }

    const std::string& Error() const { return error; }

private:
    AnimatorController& out;
    std::string source;
    std::string error;

    bool Fail(const std::string& what) {
        error = source + ": " + what;
        return false;
    }

    // Expects an object; callers check is_object first, since it.key() throws on array iterators.
    // Nothing is consumed here, so a field added to the format must join the allowed list as well
    // as its reader.
    bool CheckKeys(const json& obj, std::initializer_list<std::string_view> allowed,
                   const std::string& where) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string& key = it.key();
            if (!key.empty() && key[0] == '_') continue;
            bool known = false;
            for (auto a : allowed) known = known || key == a;
            if (!known) return Fail(where + ": unknown field " + Quote(key));
        }
        return true;
    }

    // Optional finite number; false (with the error set) when present but of the wrong type.
    bool Number(const json& obj, const char* key, const std::string& where, double& value) {
        auto it = obj.find(key);
        // An absent key leaves value as it was, so the caller's initial value is the default.
        if (it == obj.end()) return true;
        if (!it->is_number() || !std::isfinite(it->get<double>()))
            return Fail(where + ": " + Quote(key) + " must be a number");
        value = it->get<double>();
        return true;
    }

    bool Bool(const json& obj, const char* key, const std::string& where, bool& value) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_boolean()) return Fail(where + ": " + Quote(key) + " must be true or false");
        value = it->get<bool>();
        return true;
    }

    // An absent optional key returns true and leaves value untouched. Since a present but empty
    // text is refused, callers can treat an empty value as absent.
    bool String(const json& obj, const char* key, const std::string& where, std::string& value,
                bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) return required ? Fail(where + ": " + Quote(key) + " is missing") : true;
        if (!it->is_string() || it->get<std::string>().empty())
            return Fail(where + ": " + Quote(key) + " must be a non-empty text");
        value = it->get<std::string>();
        return true;
    }

    // On success list points into doc, so it is valid only while doc lives. It is null when an
    // optional list is absent, and callers must test that before iterating.
    bool List(const json& doc, const char* key, bool required, const json*& list) {
        auto it = doc.find(key);
        list = nullptr;
        if (it == doc.end()) return required ? Fail(Quote(key) + " is missing") : true;
        if (!it->is_array()) return Fail(Quote(key) + " must be a list");
        list = &*it;
        return true;
    }

    // Each parameter's position in the list becomes its index, and the state machine keeps its
    // values in the same order.
    bool ReadParameters(const json& doc) {
        const json* list;
        if (!List(doc, "parameters", true, list)) return false;
        int index = 0;
        for (const json& p : *list) {
            ++index;
            std::string where = "parameter " + std::to_string(index);
            if (!p.is_object()) return Fail(where + " must be an object");
            AnimatorParameter param;
            if (!String(p, "name", where, param.name, true)) return false;
            where = "parameter " + Quote(param.name);
            if (!CheckKeys(p, {"name", "kind", "default"}, where)) return false;
            if (out.FindParameter(param.name) >= 0) return Fail(where + " is declared twice");
            std::string kind;
            if (!String(p, "kind", where, kind, true)) return false;
            if (kind == "float")
                param.kind = AnimatorParameterKind::Float;
            else if (kind == "int")
                param.kind = AnimatorParameterKind::Int;
            else if (kind == "bool")
                param.kind = AnimatorParameterKind::Bool;
            else if (kind == "trigger")
                param.kind = AnimatorParameterKind::Trigger;
            else
                return Fail(where + ": unknown kind " + Quote(kind) + " (float, int, bool or trigger)");
            auto def = p.find("default");
            if (def != p.end()) {
                if (param.kind == AnimatorParameterKind::Bool ||
                    param.kind == AnimatorParameterKind::Trigger) {
                    if (!def->is_boolean()) return Fail(where + ": \"default\" must be true or false");
                    // All kinds share one double, so flags become 1 or 0.
                    param.defaultValue = def->get<bool>() ? 1.0 : 0.0;
                } else {
                    if (!def->is_number() || !std::isfinite(def->get<double>()))
                        return Fail(where + ": \"default\" must be a number");
                    param.defaultValue = def->get<double>();
                    // Integers are stored as doubles, so 2.0 is accepted and 2.5 is refused.
                    if (param.kind == AnimatorParameterKind::Int &&
                        param.defaultValue != std::trunc(param.defaultValue))
                        return Fail(where + ": \"default\" must be a whole number");
                }
            }
            out.parameters.push_back(std::move(param));
        }
        return true;
    }

    // Resolves an optional reference to a float or int parameter. index is written only when the
    // key is present, so the state's own -1 survives as the mark for no parameter.
    bool NumericParameter(const json& s, const char* key, const std::string& where, int& index) {
        std::string name;
        if (!String(s, key, where, name, false)) return false;
        if (name.empty()) return true;
        index = out.FindParameter(name);
        if (index < 0) return Fail(where + ": " + Quote(key) + " names unknown parameter " + Quote(name));
        auto kind = out.parameters[index].kind;
        if (kind != AnimatorParameterKind::Float && kind != AnimatorParameterKind::Int)
            return Fail(where + ": " + Quote(key) + " parameter " + Quote(name) + " is a " + KindText(kind) +
                        ", not a number");
        return true;
    }

    // Keys must have times within 0..1 that never decrease, because Interpolate scans them in
    // order. An absent curve is fine and leaves the vector empty, but a present empty list is an
    // error.
    bool ReadRootMotion(const json& s, const std::string& where, AnimatorState& state) {
        auto it = s.find("rootMotion");
        if (it == s.end()) return true;
        if (!it->is_array() || it->empty())
            return Fail(where + ": \"rootMotion\" must be a non-empty list of [time, forward, up]");
        int index = 0;
        for (const json& k : *it) {
            ++index;
            std::string at = where + ": root-motion key " + std::to_string(index);
            if (!k.is_array() || k.size() != 3) return Fail(at + " must be [time, forward, up]");
            // Types are checked before the conversion below, because get<float>() throws on values
            // such as text.
            for (const json& v : k)
                if (!v.is_number() || !std::isfinite(v.get<double>()))
                    return Fail(at + " must hold three numbers");
            RootMotionKey key{k[0].get<float>(), k[1].get<float>(), k[2].get<float>()};
            if (key.time < 0.0f || key.time > 1.0f) return Fail(at + ": time must lie in 0..1");
            // Equal times pass, which allows a sudden step: keys at 0.5 with forward 1 and then
            // 0.5 with forward 2 make the curve jump by 1.
            if (!state.rootMotion.empty() && key.time < state.rootMotion.back().time)
                return Fail(at + ": times must not decrease");
            state.rootMotion.push_back(key);
        }
        return true;
    }

    // Validates each state completely before appending it. The list must have at least one entry,
    // since the controller needs a default state.
    bool ReadStates(const json& doc) {
        const json* list;
        if (!List(doc, "states", true, list)) return false;
        if (list->empty()) return Fail("\"states\" must not be empty");
        int index = 0;
        for (const json& s : *list) {
            ++index;
            std::string where = "state " + std::to_string(index);
            if (!s.is_object()) return Fail(where + " must be an object");
            AnimatorState state;
            if (!String(s, "name", where, state.name, true)) return false;
            where = "state " + Quote(state.name);
            if (!CheckKeys(s,
                           {"name", "pose", "duration", "loop", "speed", "speedParameter", "variantParameter",
                            "rootMotion"},
                           where))
                return false;
            if (state.name == "Any")
                return Fail(where + ": \"Any\" is reserved for transitions from every state");
            if (out.FindState(state.name) >= 0) return Fail(where + " is declared twice");
            std::string pose;
            if (!String(s, "pose", where, pose, true)) return false;
            auto kind = ParsePoseKind(pose);
            if (!kind) return Fail(where + ": unknown pose " + Quote(pose));
            state.pose = *kind;
            // Number treats a missing key as fine, so the required duration needs its own check.
            if (s.find("duration") == s.end()) return Fail(where + ": \"duration\" is missing");
            double duration = 0, speed = 1;
            if (!Number(s, "duration", where, duration)) return false;
            // Rate divides by duration in the state machine, so zero must not get through.
            if (duration <= 0) return Fail(where + ": \"duration\" must be above 0 seconds");
            // No range check applies to speed: a negative one loads, and Rate then holds the state
            // still.
            if (!Number(s, "speed", where, speed)) return false;
            state.duration = static_cast<float>(duration);
            state.speed = static_cast<float>(speed);
            if (!Bool(s, "loop", where, state.loop)) return false;
            if (!NumericParameter(s, "speedParameter", where, state.speedParameter)) return false;
            if (!NumericParameter(s, "variantParameter", where, state.variantParameter)) return false;
            if (!ReadRootMotion(s, where, state)) return false;
            out.states.push_back(std::move(state));
        }
        return true;
    }

    bool ReadDefaultState(const json& doc) {
        std::string name;
        if (!String(doc, "defaultState", "the top level", name, true)) return false;
        out.defaultState = out.FindState(name);
        if (out.defaultState < 0) return Fail("\"defaultState\" names unknown state " + Quote(name));
        return true;
    }

    bool StateRef(const json& v, const std::string& where, const char* role, int& index) {
        if (!v.is_string()) return Fail(where + ": " + Quote(role) + " must name a state");
        index = out.FindState(v.get<std::string>());
        if (index < 0)
            return Fail(where + ": " + Quote(role) + " names unknown state " + Quote(v.get<std::string>()));
        return true;
    }

    // Runs before from is validated, so it must cope with every JSON type. ["A", "B"] becomes "A,
    // ...", and an unusable value becomes a question mark.
    static std::string FromText(const json& from) {
        if (from.is_string()) return from.get<std::string>();
        if (from.is_array() && !from.empty() && from[0].is_string())
            return from[0].get<std::string>() + (from.size() > 1 ? ", ..." : "");
        return "?";
    }

    // Guarantees that the operator suits the parameter's kind, so Holds can compare plain doubles
    // without looking at kinds: if and ifNot go with bool and trigger, the other four with float
    // and int.
    bool ReadCondition(const json& c, const std::string& where, AnimatorCondition& cond) {
        if (!c.is_object()) return Fail(where + " must be an object");
        if (!CheckKeys(c, {"parameter", "op", "threshold"}, where)) return false;
        std::string name, op;
        if (!String(c, "parameter", where, name, true)) return false;
        cond.parameter = out.FindParameter(name);
        if (cond.parameter < 0) return Fail(where + ": unknown parameter " + Quote(name));
        if (!String(c, "op", where, op, true)) return false;
        if (op == "if")
            cond.op = AnimatorConditionOp::If;
        else if (op == "ifNot")
            cond.op = AnimatorConditionOp::IfNot;
        else if (op == "greater")
            cond.op = AnimatorConditionOp::Greater;
        else if (op == "less")
            cond.op = AnimatorConditionOp::Less;
        else if (op == "equals")
            cond.op = AnimatorConditionOp::Equals;
        else if (op == "notEquals")
            cond.op = AnimatorConditionOp::NotEquals;
        else
            return Fail(where + ": unknown op " + Quote(op));
        auto kind = out.parameters[cond.parameter].kind;
        bool flag = kind == AnimatorParameterKind::Bool || kind == AnimatorParameterKind::Trigger;
        bool flagOp = cond.op == AnimatorConditionOp::If || cond.op == AnimatorConditionOp::IfNot;
        if (flag != flagOp)
            return Fail(where + ": op " + Quote(op) + " does not fit the " + KindText(kind) + " parameter " +
                        Quote(name));
        // A threshold beside if or ifNot is allowed but not read.
        if (!flagOp) {
            if (c.find("threshold") == c.end()) return Fail(where + ": \"threshold\" is missing");
            if (!Number(c, "threshold", where, cond.threshold)) return false;
        }
        return true;
    }

    // Appends in file order, which matters: the state machine fires the first transition that
    // holds within each of its two passes.
    bool ReadTransitions(const json& doc) {
        const json* list;
        if (!List(doc, "transitions", false, list)) return false;
        // Without transitions, states change only through Play.
        if (!list) return true;
        int index = 0;
        for (const json& t : *list) {
            ++index;
            std::string where = "transition " + std::to_string(index);
            if (!t.is_object()) return Fail(where + " must be an object");
            auto from = t.find("from");
            auto to = t.find("to");
            if (from == t.end()) return Fail(where + ": \"from\" is missing");
            if (to == t.end()) return Fail(where + ": \"to\" is missing");
            where += " (" + FromText(*from) + " -> " + (to->is_string() ? to->get<std::string>() : "?") + ")";
            if (!CheckKeys(t,
                           {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "offset",
                            "canTransitionToSelf"},
                           where))
                return false;
            AnimatorTransition tr;
            tr.label = where;
            // The wildcard works only as a plain text: inside a list, Any goes to StateRef and
            // fails, because no state may carry that name.
            if (from->is_string() && from->get<std::string>() == "Any") {
                tr.fromAny = true;
            } else if (from->is_array()) {
                if (from->empty()) return Fail(where + ": \"from\" must not be an empty list");
                for (const json& f : *from) {
                    int s;
                    if (!StateRef(f, where, "from", s)) return false;
                    tr.from.push_back(s);
                }
            } else {
                int s;
                if (!StateRef(*from, where, "from", s)) return false;
                tr.from.push_back(s);
            }
            if (!StateRef(*to, where, "to", tr.to)) return false;
            auto conds = t.find("conditions");
            if (conds != t.end()) {
                if (!conds->is_array()) return Fail(where + ": \"conditions\" must be a list");
                int ci = 0;
                for (const json& c : *conds) {
                    AnimatorCondition cond;
                    if (!ReadCondition(c, where + ": condition " + std::to_string(++ci), cond)) return false;
                    tr.conditions.push_back(cond);
                }
            }
            // Defaults for absent keys: an enabled exit time waits for one full pass, the switch
            // has no blend, and the target starts at its beginning.
            double exitTime = 1, duration = 0, offset = 0;
            if (!Bool(t, "hasExitTime", where, tr.hasExitTime)) return false;
            if (!Number(t, "exitTime", where, exitTime)) return false;
            if (!Number(t, "duration", where, duration)) return false;
            if (!Number(t, "offset", where, offset)) return false;
            if (!Bool(t, "canTransitionToSelf", where, tr.canTransitionToSelf)) return false;
            // There is no upper limit, because a looping state's time keeps growing: 2.5 means
            // halfway through the third pass.
            if (exitTime < 0) return Fail(where + ": \"exitTime\" must not be negative");
            if (duration < 0) return Fail(where + ": \"duration\" must not be negative");
            if (offset < 0 || offset > 1) return Fail(where + ": \"offset\" must lie in 0..1");
            if (!tr.hasExitTime && tr.conditions.empty())
                return Fail(where +
                            " has neither conditions nor an exit time and would fire on every update");
            tr.exitTime = static_cast<float>(exitTime);
            tr.duration = static_cast<float>(duration);
            tr.offset = static_cast<float>(offset);
            out.transitions.push_back(std::move(tr));
        }
        return true;
    }
};

// error may be null. On failure the message goes to the log and to error; on success error is
// cleared, so a reused string holds no old message.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text,
                                                                    std::string_view sourceName,
                                                                    std::string* error) {
    auto fail = [&](const std::string& message) -> std::shared_ptr<const AnimatorController> {
        Log::Error("Animator controller not loaded: " + message);
        if (error) *error = message;
        return nullptr;
    };
    std::string parseError;
    std::optional<json> parsed = ParseJsonBounded(text, &parseError);
    if (!parsed) return fail(std::string(sourceName) + ": not valid JSON: " + Excerpt(parseError, 120));
    json doc = std::move(*parsed);
    auto controller = std::make_shared<AnimatorController>();
    controller->sourceName = std::string(sourceName);
    AnimatorControllerReader reader(*controller, std::string(sourceName));
    if (!reader.Read(doc)) return fail(reader.Error());
    if (error) error->clear();
    return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::filesystem::path& path,
                                                                   std::string* error) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::string message = path.string() + ": cannot be opened";
        Log::Error("Animator controller not loaded: " + message);
        if (error) *error = message;
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path.string(), error);
}

}  // namespace engine
