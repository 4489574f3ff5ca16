#pragma once

#include <cfloat>
#include <string>
#include <vector>

struct lua_State;

namespace mud {

// A handle on one Lua table of g_LuaState, with typed reads of named fields
// and array elements, each with a default for a missing or ill-typed value.
// Every operation leaves the Lua stack as it found it. Without a Lua state
// every read gives its default.
class ConfigTable {
public:
    ConfigTable();  // the globals table
    explicit ConfigTable(const char* path);
    ConfigTable(const ConfigTable& parent, const char* path);
    ConfigTable(lua_State* L, int locked);
    ~ConfigTable();
    ConfigTable(const ConfigTable&) = delete;
    ConfigTable& operator=(const ConfigTable&) = delete;

    void findGlobals();
    bool findTable(const char* path);
    bool findSubTable(const char* path);
    void makeTable(const char* name);

    bool getBool(const char* key, bool def) const;
    // Numbers are read by scriptFloat: finite and within lo .. hi, else def.
    float getFloat(const char* key, float def, float lo = -FLT_MAX, float hi = FLT_MAX) const;
    // A number reads as its "%.8g" text. The text stays valid for as long as
    // the state lives (numbers' texts are kept by the state; strings are the
    // table's own and live while it holds them).
    const char* getString(const char* key, const char* def) const;
    void* getUserdata(const char* key, void* def) const;

    // Every key/value pair, the hash part's too.
    int getElementCount() const;
    // The length of the array part (lua_objlen): what a caller that walks
    // elements 0 .. n-1 wants.
    int getArrayLength() const;
    int getElementType(int i) const;
    float getElementAsFloat(int i, float def, float lo = -FLT_MAX, float hi = FLT_MAX) const;
    const char* getElementAsString(int i, const char* def) const;
    bool getElementAsBool(int i, bool def) const;

    void setFloat(const char* key, float value) const;
    void setUserdata(const char* key, void* value) const;

    enum { NO_REFERENCE = -2 };
    int reference;

    // Pushes the table; false, pushing nothing, when the handle holds none.
    bool pushTable() const;

private:
    void release();
};

// The names of the records of a global table (its string keys whose values
// are tables), or of that table's field when one is named; none without the
// table. The stack is left as it was.
std::vector<std::string> scriptRecordNames(lua_State* L, const char* global,
                                           const char* field = nullptr);

}  // namespace mud
