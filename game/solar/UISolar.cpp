/*
 * Answers the HUD's buttons by passing sound, scene loading, respawn and graphics changes to the
 * objects that own them, and keeps the highlight state itself. Speeds and tools share Select but
 * each has its own reference, so one of each can be lit together. awake publishes the label parent
 * through a static, and onDestroy withdraws it.
 */
#include "game/solar/UISolar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/core/Graphics.h"
#include "game/core/MasterController.h"
#include "game/solar/OrbitalGameController.h"

namespace {

// A Graphics in the HUD's own scene wins over the persistent one; null when neither scene has one.
Graphics* graphics(wb::Scene& here) {
    if (Graphics* g = here.findObjectOfType<Graphics>(true)) return g;
    return wb::SceneManager::persistentScene().findObjectOfType<Graphics>(true);
}

MasterController* master() {
    return MasterController::Control.get();
}

// The highlight colours: the master controller's when there is one, else the same defaults.
void paint(wb::Button& b, bool selected) {
    const MasterController* m = master();
    const wb::Color button = m ? (selected ? m->_selectedColour : m->_defaultColour)
                               : (selected ? wb::Color::hex(0x38BDF8) : wb::Color::hex(0x1E293B));
    const wb::Color icon = m ? (selected ? m->_selectedIconColour : m->_defaultIconColour)
                             : (selected ? wb::Color::hex(0x0B0F1A) : wb::Color::hex(0xCBD5E1));
    b.setBaseColor(button);
    for (wb::Transform* child : b.transform().children())
        if (auto* g = child->gameObject().getComponent<wb::Graphic>()) g->color = icon;
}

}  // namespace

void UISolar::awake() {
    BodyHolder = _bodyHolder;
    DrawPips();
}

void UISolar::onDestroy() {
    // Cleared only while it still names this HUD's holder, so a newer HUD that has already
    // published its own keeps it.
    if (BodyHolder == _bodyHolder) BodyHolder.reset();
}

void UISolar::DrawPips() {
    // Levels count from 0: at level 1 with three pips, the first two are fully opaque and the
    // third drops to a quarter.
    for (std::size_t i = 0; i < _graphicsPips.size(); ++i)
        if (wb::Graphic* pip = _graphicsPips[i].get())
            pip->color.a = static_cast<int>(i) <= Graphics::_graphicsLevel ? 1.0f : 0.25f;
}

void UISolar::ChangeGraphics() {
    if (Graphics* g = graphics(scene())) {
        // The level count comes from the pips, or is 3 when none are assigned. The step comes
        // before DrawPips, which reads the new level.
        g->StepGraphicsLevel(_graphicsPips.empty() ? 3 : static_cast<int>(_graphicsPips.size()));
        Graphics::ApplyToScene(scene());
    }
    DrawPips();
}

void UISolar::ResetScene() {
    if (OrbitalGameController* gc = _gameController.get()) gc->SpawnSolarSystem();
}

void UISolar::SetAudio() {
    if (MasterController* m = master()) m->SetAudio();
}

void UISolar::LoadScene(const std::string& name) {
    if (MasterController* m = master())
        m->LoadScene(name);
    else
        wb::SceneManager::loadScene(name);
}

void UISolar::Select(wb::Ref<wb::Button>& current, wb::Button& button) {
    // Pressing the lit button again leaves its group with none lit. Otherwise the old button is
    // repainted before current is overwritten, since that reference is the only record of which
    // one was lit.
    if (current.get() == &button) {
        paint(button, false);
        current.reset();
        return;
    }
    if (wb::Button* previous = current.get()) paint(*previous, false);
    paint(button, true);
    current = &button;
}

void UISolar::SelectSpeed(wb::Button& button) {
    Select(_selectedSpeed, button);
}

void UISolar::SelectTool(wb::Button& button) {
    Select(_selectedTool, button);
}
