#pragma once

#include "elem/mud/nodes/SharedValue.h"

namespace mud {

// A named game-state variable, bound lazily to its shared value. It keeps
// the whole name the table allows, so it always binds to the value of that
// name.
class GameStateVar : public SharedValueListener {
public:
    static constexpr unsigned kNameSize = SharedValue::kMaxNameLength + 1;

    GameStateVar();
    // Binds to the value (0 when new) without changing it.
    explicit GameStateVar(const char* name);
    // Binds, stores v and tells the value's other listeners.
    GameStateVar(const char* name, float v);
    GameStateVar(const GameStateVar&) = delete;
    GameStateVar& operator=(const GameStateVar&) = delete;
    virtual ~GameStateVar();

    // Binds when unbound; creates the value with value only when missing.
    void init(const char* name, float value);
    static void set(const char* name, float v);

    float get();
    // Stores and tells the listeners; an unbound variable stores by name
    // without binding.
    GameStateVar& operator=(float v);

    const char* getName() const { return m_name; }
    SharedValue* getBound() const { return m_bound; }

    void sharedValueChanged() override;
    void sharedDisconnect() override;

private:
    void bind(SharedValue* value, const char* name);

    SharedValue* m_bound;
    char m_name[kNameSize];
};

}  // namespace mud
