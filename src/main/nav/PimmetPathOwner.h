#pragma once

// What a path asks of the node that made it (a critter generator).
class PimmetPathOwner {
public:
    virtual bool isPathEnabled() const = 0;

protected:
    ~PimmetPathOwner() = default;
};
