#pragma once

#include <vector>

#include "elem/bent/math/Vec3f.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/resdata/CellSet.h"

namespace game {

// How an item scrolls, loads and flies off:
//   scroll / setScrollDirection  load (input 3)  flyOff (input 3)
//   0, 3  forward: +step, +1      unchanged       unchanged
//   1, 2  back: -step, -1         unchanged       unchanged
//   4     no change               1               1
//   5     no change               -1              -1
//   6     no change               0 (in place)    2 (in place)
enum MenuItemDirection : int {
    MENUITEM_FORWARD = 0,
    MENUITEM_BACK = 1,
    MENUITEM_BACK_2 = 2,
    MENUITEM_FORWARD_2 = 3,
    MENUITEM_FLY_PLUS = 4,
    MENUITEM_FLY_MINUS = 5,
    MENUITEM_IN_PLACE = 6,
};

// A target an item stands for; kept and handed back, read by no menu.
struct SelectionTarget {
    int value = 0;
    std::vector<int> values;
};

// One visible element of an effect-driven menu or of the heads-up display:
// an effect graph named by a resource path, played in one cell and driven
// by the item. The item owns ten inputs that the graph's effect control
// node reads each update and ten outputs the graph writes back; all menu
// logic is values of these inputs:
//   0 selection: 0 idle, 0.5 selected, 1 locked    5 pulse, read as 1 six times
//   1 active: 1 or 0                               6 meter fraction (subclasses)
//   2 texture index or scroll value                7 scroll direction, +1 or -1
//   3 fly direction (see MenuItemDirection)        8 controller, or slider value
//   4 fly-off: 1 after flyOff                      9 free for subclasses
// Output 0 at exactly 1 means the graph is busy (an animation that must
// finish first).
//
// Settled here:
// - a second load stops the effect already running at once before starting
//   the new one, so no graph plays on with this item as its driver;
// - setAlpha and overrideTexture do nothing without a running effect (none
//   started, or ended);
// - the destructor detaches the item from its graph before it stops it, so
//   a graph winding down never reads a dying item;
// - scroll computes in 64 bits, so no step overflows: a value past the int
//   range is simply outside [min, max].
class MenuItem : public mud::EffectDriver {
public:
    static constexpr int kValues = 10;
    static constexpr unsigned kPathSize = 260;
    // An input-5 pulse is read this many times.
    static constexpr int kPulseReads = 6;

    MenuItem();
    // The path is cut to 259 characters; null is empty (no effect). The
    // last flag is accepted and not used.
    MenuItem(const char* path, twig::CellID cell, bool selectable, bool unused);
    MenuItem(const char* path, twig::CellID cell, const SelectionTarget& target, bool selectable,
             bool unused);
    ~MenuItem() override;

    void getEffectCells(twig::CellSet* cells) const override;
    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    void onEffectOutputChanged(const mud::EffectIOArray& io) override;

    virtual void initializeSoundMgr() {}
    // Starts the path's graph in the item's cell at the position, on the
    // menu scheduler in bucket 9.
    virtual void load(MenuItemDirection direction, bent::Vec3f position);
    // The two flags are accepted and not used.
    virtual void select(int controller, bool, bool);
    virtual void deselect(int controller);
    virtual void lock(int controller, bool, bool);
    virtual void unlock(int controller, bool, bool);
    virtual void activate(int controller);
    virtual void deactivate(int controller);
    // Moves input 2 by step within [min, max], wrapping to the other end
    // when asked; false (input 2 unchanged) when the move leaves the range.
    virtual bool scroll(int min, int max, MenuItemDirection direction, bool wrap, int step);
    virtual void setScrollDirection(MenuItemDirection direction);
    virtual void flyOff(MenuItemDirection direction);

    // Lets the graph end the way its nodes prescribe.
    void unload();
    bool isIdle() const { return m_outputs[0] != 1.0f; }
    // A graph that is there and not yet finished.
    bool hasRunningEffect() const;

    void setSelectable(bool on) { m_selectable = on ? 1 : 0; }
    void setSlider(bool on) { m_slider = on ? 1 : 0; }
    void setSliderValue(float v) { m_inputs[8] = v; }
    float getSliderValue() const { return m_inputs[8]; }
    void setTexture(int n) { m_inputs[2] = static_cast<float>(n); }
    int getTexture() const;
    SelectionTarget getSelectionTarget() const { return m_target; }
    void setAlpha(float alpha);
    void overrideTexture(const char* texture, const char* node);

    bool isSelectable() const { return m_selectable != 0; }
    bool isSelected() const { return m_selected != 0; }
    bool isLocked() const { return m_locked != 0; }
    bool isActive() const { return m_active != 0; }
    bool isSlider() const { return m_slider != 0; }
    const char* getPath() const { return m_path; }
    twig::CellID getCell() const { return m_cell; }
    float getInput(int i) const { return i >= 0 && i < kValues ? m_inputs[i] : 0.0f; }
    void setInput(int i, float v) {
        if (i >= 0 && i < kValues) m_inputs[i] = v;
    }
    float getOutput(int i) const { return i >= 0 && i < kValues ? m_outputs[i] : 0.0f; }
    mud::EffectHandle& getEffect() { return m_effect; }

protected:
    int m_selectable = 0;
    int m_selected = 0;
    int m_locked = 0;
    int m_active = 0;
    int m_slider = 0;
    mud::EffectHandle m_effect;
    char m_path[kPathSize];
    twig::CellID m_cell;
    // Kept in the item: the graph reads them every update, and a read
    // (a const call) ends a pulse.
    mutable float m_inputs[kValues] = {};
    float m_outputs[kValues] = {};
    SelectionTarget m_target;
    mutable int m_pulseCountdown = 0;

private:
    void setPath(const char* path);
};

}  // namespace game
