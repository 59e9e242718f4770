/*
 * Routes the mouse and touches to interface widgets once a frame. process() turns input into one
 * route() call per pointer, route() raycasts the canvases from the top down, and findHandler()
 * climbs from the hit object to a component that accepts the event. Pointer state and the frame
 * guard are static, so whichever scene's system runs first does the work for all. Hover, press,
 * drag and release are handled in that order within a call, since the later steps read state the
 * earlier ones set.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

namespace wb {
namespace {

// The event systems now alive, registered by constructor and destructor, through which the static
// isPointerOverUI() can reach process().
std::vector<EventSystem*>& systems() {
    static std::vector<EventSystem*> s;
    return s;
}

// Every canvas of every scene, topmost first.
std::vector<Canvas*> canvasesTopFirst() {
    // Canvases register themselves while enabled, so this is no scene-wide search.
    std::vector<Canvas*> all = Canvas::live();
    // Sorts a copy, so the live list keeps its order. Canvases with equal sortingOrder stay in the
    // order they were enabled, and the earlier one is tested first.
    std::stable_sort(all.begin(), all.end(),
                     [](Canvas* x, Canvas* y) { return x->sortingOrder > y->sortingOrder; });
    return all;
}

bool clippedAway(const GameObject& g, glm::vec2 canvasPoint) {
    // Starts at the parent, so a Mask clips what lies below it but not a graphic on its own
    // object.
    for (const Transform* t = g.transform().parent(); t; t = t->parent()) {
        auto* m = t->gameObject().getComponent<Mask>();
        if (m && m->enabled() && !rectOf(t->gameObject()).canvasRect().contains(canvasPoint)) return true;
    }
    return false;
}

// Topmost hit in one object subtree: later children are on top, so walk them last-first.
Graphic* hitIn(GameObject& g, glm::vec2 p) {
    if (!g.activeInHierarchy()) return nullptr;
    auto& kids = g.transform().children();
    // Children are tried before the object's own graphics and without checking its rectangle, so a
    // child that sticks out of its parent can still be hit.
    for (std::size_t i = kids.size(); i-- > 0;)
        if (Graphic* h = hitIn(kids[i]->gameObject(), p)) return h;
    for (auto* gr : g.getComponents<Graphic>()) {
        if (!gr->enabled() || !gr->raycastTarget) continue;
        if (!groupStateOf(g).blocksRaycasts) continue;
        if (!gr->hit(p) || clippedAway(g, p)) continue;
        return gr;
    }
    return nullptr;
}

PointerEvent makeEvent(const EventSystem&, int id, GameObject* target, glm::vec2 pixels,
                       glm::vec2 deltaPixels, glm::vec2 pressPixels, GameObject* pressed) {
    float f = 1.0f;
    // The climb does not stop at the first Canvas, so the outermost one sets the scale. With no
    // target or no canvas the factor stays 1 and the event is in pixels.
    if (target)
        for (const Transform* t = &target->transform(); t; t = t->parent())
            if (Canvas* c = t->gameObject().getComponent<Canvas>()) f = c->scaleFactor();
    PointerEvent e;
    e.pointerId = id;
    e.position = pixels / f;
    e.delta = deltaPixels / f;
    e.pressPosition = pressPixels / f;
    e.pressed = pressed;
    return e;
}

}  // namespace

PointerHandler* findHandler(GameObject* obj, bool forDrag) {
    for (Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent()) {
        // The group state here covers all groups above as well, so a blocked object ends the
        // search and the event does not pass to an ancestor.
        if (!groupStateOf(t->gameObject()).interactable) return nullptr;
        for (auto& c : t->gameObject().components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (!h || !c->isActiveAndEnabled()) continue;
            if (forDrag ? h->handlesDrag() : h->handlesPress()) return h;
        }
    }
    return nullptr;
}

EventSystem::EventSystem(Scene& scene) : SceneSystem(scene) {
    systems().push_back(this);
}

EventSystem::~EventSystem() {
    std::erase(systems(), this);
}

Graphic* EventSystem::raycast(glm::vec2 pixels) {
    for (Canvas* c : canvasesTopFirst()) {
        // Each canvas has its own scale, so the point is converted per canvas: at a scale of 1.5,
        // pixel (300, 150) becomes (200, 100).
        glm::vec2 p = pixels / c->scaleFactor();
        if (Graphic* g = hitIn(c->gameObject(), p)) return g;
    }
    return nullptr;
}

bool EventSystem::isPointerOverUI() {
    if (Input::touchCount() > 0) return isPointerOverUI(Input::getTouch(0).fingerId);
    return isPointerOverUI(-1);
}

bool EventSystem::isPointerOverUI(int pointerId) {
    // One system is enough, because process() routes for all scenes and pointers_ is shared; the
    // loop returns in its first pass.
    for (EventSystem* s : systems()) {
        s->process();
        for (auto& p : pointers_)
            if (p.id == pointerId && p.overUi) return true;
        return false;
    }
    // No event system has seen this pointer yet this frame: ask the canvases directly.
    glm::vec2 pos = Input::mousePosition();
    if (pointerId >= 0) {
        // A finger id that is not among the current touches is over nothing, and the mouse
        // position must not stand in for it.
        bool found = false;
        for (int i = 0; i < Input::touchCount(); ++i)
            if (Input::getTouch(i).fingerId == pointerId) {
                pos = Input::getTouch(i).position;
                found = true;
            }
        if (!found) return false;
    }
    return raycast(pos) != nullptr;
}

GameObject* EventSystem::currentSelectedGameObject() {
    for (auto& p : pointers_)
        if (p.down && p.pressed) return p.pressed.get();
    return nullptr;
}

// Finds the entry for an id or adds one. Adding can move the vector's storage, so an earlier
// Pointer* may dangle after a call with a new id.
EventSystem::Pointer* EventSystem::pointer(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    pointers_.push_back(Pointer{});
    pointers_.back().id = id;
    return &pointers_.back();
}

void EventSystem::frame(float) {
    process();
}

void EventSystem::process() {
    if (processedFrame_ == Time::frameCount()) return;
    // Set before routing, so a handler that calls isPointerOverUI() gets back here and returns at
    // once instead of routing again.
    processedFrame_ = Time::frameCount();
    if (Input::touchCount() > 0) {
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch& t = Input::getTouch(i);
            bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            route(*pointer(t.fingerId), !ended, t.phase == TouchPhase::Began, ended, t.position);
        }
        // The first touch also drives the primary button: the mouse pointer mirrors it, so it must
        // not route the same press twice.
        if (Pointer* m = pointer(-1)) m->overUi = pointer(Input::getTouch(0).fingerId)->overUi;
    } else {
        route(*pointer(-1), Input::getMouseButton(0), Input::getMouseButtonDown(0),
              Input::getMouseButtonUp(0), Input::mousePosition());
    }
    // A lifted finger's entry stays while its touch is still listed, so overUi can be read in the
    // release frame. The mouse entry, id -1, is kept for good.
    std::erase_if(pointers_, [](const Pointer& p) {
        if (p.id < 0 || p.down) return false;
        for (int i = 0; i < Input::touchCount(); ++i)
            if (Input::getTouch(i).fingerId == p.id) return false;
        return true;
    });
}

void EventSystem::route(Pointer& p, bool isDown, bool wentDown, bool wentUp, glm::vec2 pixels) {
    Graphic* hit = raycast(pixels);
    GameObject* hitObj = hit ? &hit->gameObject() : nullptr;
    glm::vec2 delta = pixels - p.lastPixels;
    // A new finger's lastPixels is still (0, 0), so its first delta would otherwise be its whole
    // screen position.
    if (wentDown) delta = glm::vec2(0.0f);

    // Hover.
    if (p.hover.get() != hitObj) {
        if (PointerHandler* h = findHandler(p.hover.get(), false))
            h->onPointerExit(
                makeEvent(*this, p.id, p.hover.get(), pixels, delta, p.pressPixels, p.pressed.get()));
        p.hover = Ref<GameObject>(hitObj);
        if (PointerHandler* h = findHandler(hitObj, false))
            h->onPointerEnter(makeEvent(*this, p.id, hitObj, pixels, delta, p.pressPixels, nullptr));
    }

    if (wentDown) {
        p.down = true;
        p.pressPixels = pixels;
        // Stored even when no handler takes the press, so a bare image still holds the pointer for
        // the interface.
        p.pressed = Ref<GameObject>(hitObj);
        p.dragStarted = false;
        p.dragging.reset();
        if (PointerHandler* h = findHandler(hitObj, false))
            h->onPointerDown(makeEvent(*this, p.id, hitObj, pixels, delta, pixels, hitObj));
    }
    // A press on the interface stays the interface's until it ends, wherever it wanders.
    p.overUi = hitObj != nullptr || (p.down && p.pressed);

    // The distance must exceed the threshold: at 10, a move of (6, 8) measures exactly 10 and is
    // no drag yet, while (6, 9) is.
    if (p.down && p.pressed && !p.dragStarted && glm::length(pixels - p.pressPixels) > dragThreshold) {
        p.dragStarted = true;
        GameObject* src = p.pressed.get();
        // findHandler() climbs by itself but gives up at a group that is not interactable.
        // Starting again from each ancestor lets a scroll view above such a group take the drag.
        for (Transform* t = src ? &src->transform() : nullptr; t; t = t->parent()) {
            PointerHandler* h = findHandler(&t->gameObject(), true);
            if (h) {
                p.dragging = Ref<GameObject>(&dynamic_cast<Component*>(h)->gameObject());
                h->onBeginDrag(makeEvent(*this, p.id, p.dragging.get(), pixels, delta, p.pressPixels, src));
                break;
            }
        }
    }
    // Runs in the frame of onBeginDrag() too, so the movement that crossed the threshold is also
    // reported as a drag. A pointer that stays still sends nothing.
    if (p.dragging && !wentDown && (delta.x != 0 || delta.y != 0))
        if (PointerHandler* h = findHandler(p.dragging.get(), true))
            h->onDrag(
                makeEvent(*this, p.id, p.dragging.get(), pixels, delta, p.pressPixels, p.pressed.get()));

    // The second test ends a press whose button is no longer held although no release was
    // reported.
    if (wentUp || (p.down && !isDown)) {
        GameObject* pressed = p.pressed.get();
        if (PointerHandler* h = findHandler(pressed, false)) {
            h->onPointerUp(makeEvent(*this, p.id, pressed, pixels, delta, p.pressPixels, pressed));
            // A click is a release over the object that took the press, without a drag.
            bool over = false;
            for (Transform* t = hitObj ? &hitObj->transform() : nullptr; t; t = t->parent())
                if (&t->gameObject() == pressed) over = true;
            // The handler is looked up again after onPointerUp(), so one that was disabled by that
            // call gets no click.
            if (over && !p.dragStarted && findHandler(pressed, false) == h)
                h->onPointerClick(makeEvent(*this, p.id, pressed, pixels, delta, p.pressPixels, pressed));
        }
        if (p.dragging)
            if (PointerHandler* h = findHandler(p.dragging.get(), true))
                h->onEndDrag(makeEvent(*this, p.id, p.dragging.get(), pixels, delta, p.pressPixels, pressed));
        // The release is the press's last moment: one that started on the interface still belongs to
        // it in this frame, so game code reading the release never takes it for a tap on the world.
        p.overUi = hitObj != nullptr || pressed != nullptr;
        p.down = false;
        p.pressed.reset();
        p.dragging.reset();
        p.dragStarted = false;
    }
    p.lastPixels = pixels;
}

}  // namespace wb
