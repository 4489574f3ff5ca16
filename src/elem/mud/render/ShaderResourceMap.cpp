/*
 * Records material substitutions and looks them up: a repeated insert overwrites the target, and a
 * lookup without an entry returns its own argument.
 */
#include "elem/mud/render/ShaderResourceMap.h"

namespace mud {

void ShaderResourceMap::insert(const twig::GameShaderResource* from,
                               const twig::GameShaderResource* to) {
    m_map[from] = to;
}

const twig::GameShaderResource* ShaderResourceMap::find(
    const twig::GameShaderResource* from) const {
    auto it = m_map.lower_bound(from);
    if (it != m_map.end() && !(from < it->first)) return it->second;
    return from;
}

}  // namespace mud
