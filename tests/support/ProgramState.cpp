#include "ProgramState.h"

#include <memory>

namespace ProgramState {
namespace {
struct Layer {
    const char* name;
    LayerFn keep;
};
// Function-local: layer files register during static initialisation, in any order.
std::vector<Layer>& Registered()
{
    static std::vector<Layer> layers;
    return layers;
}
std::unique_ptr<Keeper> g_stateKeeper;
std::vector<const char*> g_stateLayerNames;
}  // namespace

bool AddLayer(const char* name, LayerFn keep)
{
    Registered().push_back({name, keep});
    return true;
}

void Capture()
{
    g_stateKeeper = std::make_unique<Keeper>();
    g_stateLayerNames.clear();
    for (const Layer& layer : Registered()) {
        layer.keep(*g_stateKeeper);
        g_stateLayerNames.push_back(layer.name);
    }
}

void Restore()
{
    if (g_stateKeeper)
        g_stateKeeper->RestoreAll();
}

const std::vector<const char*>& Layers() { return g_stateLayerNames; }

}  // namespace ProgramState
