/*
 * Ties a variable to a shared value by name and reads or writes that value directly, so no copy of
 * the number is kept here. bind stores the name and pointer and registers as a listener.
 * sharedDisconnect drops only the pointer, and the kept name lets get bind again later.
 */
#include "elem/mud/nodes/GameStateVar.h"

#include "elem/bent/data/FString.h"

namespace mud {

GameStateVar::GameStateVar() : m_bound(nullptr) { m_name[0] = '\0'; }

GameStateVar::GameStateVar(const char* name) : m_bound(nullptr) {
    bind(SharedValue::findOrCreate(name), name);
}

GameStateVar::GameStateVar(const char* name, float v) : m_bound(nullptr) {
    SharedValue* value = SharedValue::findOrCreate(name);
    value->value = v;
    // Not yet listening: it is not told of its own first store.
    value->callListeners();
    bind(value, name);
}

GameStateVar::~GameStateVar() {
    if (m_bound != nullptr) m_bound->removeListener(this);
}

void GameStateVar::bind(SharedValue* value, const char* name) {
    // get passes m_name itself, and strlcpy must not be given overlapping buffers.
    if (name != m_name) bent::strlcpy(m_name, name, kNameSize);
    m_bound = value;
    value->addListener(this);
}

void GameStateVar::init(const char* name, float value) {
    if (m_bound != nullptr) return;
    SharedValue* v = SharedValue::find(name);
    // An existing value keeps its number: init with 5 on a value holding 2 leaves 2.
    if (v == nullptr) {
        v = SharedValue::findOrCreate(name);
        v->value = value;
    }
    bind(v, name);
}

void GameStateVar::set(const char* name, float v) {
    SharedValue* value = SharedValue::findOrCreate(name);
    value->value = v;
    value->callListeners();
}

float GameStateVar::get() {
    if (m_bound == nullptr) bind(SharedValue::findOrCreate(m_name), m_name);
    return m_bound->value;
}

GameStateVar& GameStateVar::operator=(float v) {
    SharedValue* value = m_bound != nullptr ? m_bound : SharedValue::findOrCreate(m_name);
    value->value = v;
    value->callListeners();
    return *this;
}

void GameStateVar::sharedValueChanged() {}

void GameStateVar::sharedDisconnect() { m_bound = nullptr; }

}  // namespace mud
