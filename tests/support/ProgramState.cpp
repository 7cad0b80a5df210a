#include "ProgramState.h"

#include <algorithm>
#include <cstring>
#include <iterator>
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
    // Top layer first: what a layer puts back may go through the layers below it (taking the
    // shell's box hook away hands the window layer's handler back), and the layer below then
    // puts its own state back over that.
    static const char* const kTopDown[] = {"shell", "input page", "output page", "controls", "link",
                                           "model", "window layer", "base"};
    auto rank = [](const Layer& l) {
        const auto* end = std::end(kTopDown);
        return std::find_if(std::begin(kTopDown), end, [&](const char* n) { return std::strcmp(n, l.name) == 0; }) -
               std::begin(kTopDown);
    };
    std::stable_sort(Registered().begin(), Registered().end(),
                     [&](const Layer& a, const Layer& b) { return rank(a) < rank(b); });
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
