#pragma once

namespace twig {

// One row of a node type's attribute table.
struct NodeAttributeInfo {
    // Saved with the game.
    static constexpr unsigned kSaved = 0x100;
    // The low four bits give the kind of value; a saved attribute whose
    // flags AND kSaveAsBit is non-zero is saved as one bit.
    static constexpr unsigned kSaveAsBit = 0x5;
    enum Kind {
        KIND_TIME = 0,
        KIND_DISTANCE = 1,
        KIND_ANGLE = 2,
        KIND_NUMBER = 3,
        KIND_LEVEL = 4,
        KIND_SWITCH = 5
    };

    int index;
    const char* name;
    unsigned flags;
    float defaultValue;
};

// The schema of one node type: its name, its parent type and its own rows
// of attributes, which follow the parent's. Every schema lives in one array
// sorted by name for the lifetime of the object.
class NodeInfo {
public:
    // count is the type's whole attribute count, inherited ones included;
    // the last repeat rows describe every index at or beyond count.
    NodeInfo(const NodeInfo* parent, const char* name, int count, int repeat,
             const NodeAttributeInfo* attributes, bool ownsCopies);
    NodeInfo(const NodeInfo&) = delete;
    NodeInfo& operator=(const NodeInfo&) = delete;
    ~NodeInfo();

    const char* name() const { return m_name; }
    const NodeInfo* getParent() const { return m_parent; }
    int getFirstIndex() const { return m_first; }
    int getCount() const { return m_count; }
    int getRepeat() const { return m_repeat; }
    const NodeAttributeInfo* getOwnAttributes() const { return m_attributes; }

    // The row that describes attribute index; null where no row does (an
    // index at or beyond the count of a type that does not repeat, or a
    // negative one).
    const NodeAttributeInfo* getAttribute(int index) const;
    // The first row of that name, the type's own rows first, then each
    // parent's; null when none.
    const NodeAttributeInfo* findAttribute(const char* name) const;

private:
    const NodeInfo* m_parent;
    const char* m_name;
    int m_first;
    int m_count;
    int m_repeat;
    const NodeAttributeInfo* m_attributes;
    bool m_ownsCopies;
};

// Bisection of the schema array; null when no schema has exactly that name.
const NodeInfo* findNodeInfo(const char* name);

// The number of schemas that exist, and the i-th in name order.
int getNodeInfoCount();
const NodeInfo* getNodeInfo(int i);

}  // namespace twig
