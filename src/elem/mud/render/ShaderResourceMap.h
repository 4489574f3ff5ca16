#pragma once

#include <map>

namespace twig {
class GameShaderResource;
}

namespace mud {

// Substitutes one material resource for another. Every node graph owns one;
// the nodes that swap materials fill it and the meshes apply it. A resource
// without an entry maps to itself; chains are not followed.
class ShaderResourceMap {
public:
    ShaderResourceMap() = default;
    ShaderResourceMap(const ShaderResourceMap&) = delete;
    ShaderResourceMap& operator=(const ShaderResourceMap&) = delete;

    // Adds the entry, or replaces the target of an existing one.
    void insert(const twig::GameShaderResource* from, const twig::GameShaderResource* to);
    const twig::GameShaderResource* find(const twig::GameShaderResource* from) const;

    void clear() { m_map.clear(); }
    bool empty() const { return m_map.empty(); }
    int size() const { return static_cast<int>(m_map.size()); }

private:
    // Ordered by address.
    std::map<const twig::GameShaderResource*, const twig::GameShaderResource*> m_map;
};

}  // namespace mud
