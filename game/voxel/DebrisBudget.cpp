#include "game/voxel/DebrisBudget.h"

#include <algorithm>
#include <cmath>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/voxel/DebrisPiece.h"

namespace {

// Frames between scans for the cameras that judge whether clear pieces are seen; cameras come and go far
// less often than that, and a scan walks every component of the scene.
constexpr long kCameraScanFrames = 30;

// True when the box [lo, hi] may be inside the camera's view: it is not wholly beyond one plane of the
// frustum. Testing in clip space keeps it right for corners behind the camera too.
bool boxInView(const glm::mat4& viewProjection, const glm::vec3& lo, const glm::vec3& hi) {
    glm::vec4 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = viewProjection *
                     glm::vec4((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f);
    for (int axis = 0; axis < 3; ++axis) {
        bool allBelow = true, allAbove = true;
        for (const glm::vec4& c : corners) {
            if (c[axis] >= -c.w) allBelow = false;
            if (c[axis] <= c.w) allAbove = false;
        }
        if (allBelow || allAbove) return false;
    }
    return true;
}

}  // namespace

void DebrisBudget::Register(DebrisPiece& piece) {
    pieces_.push_back(&piece);
    Enforce();
}

void DebrisBudget::Unregister(DebrisPiece& piece) {
    auto it = std::find(pieces_.begin(), pieces_.end(), &piece);
    if (it != pieces_.end()) pieces_.erase(it);
}

int DebrisBudget::InFlight() {
    int n = 0;
    for (const DebrisPiece* p : pieces_)
        if (p->inFlight()) ++n;
    return n;
}

void DebrisBudget::Enforce() {
    // Pieces already on their way out (retiring, broken, removed) no longer count against either cap.
    auto counts = [](const DebrisPiece* p) {
        return !p->retiring() && !p->destroyed && !p->gameObject().destroyPending();
    };
    int alive = 0, flying = 0;
    for (const DebrisPiece* p : pieces_) {
        if (!counts(p)) continue;
        ++alive;
        if (p->inFlight()) ++flying;
    }
    // Oldest first: pieces_ is in creation order.
    for (std::size_t i = 0; i < pieces_.size() && flying > kMaxInFlight; ++i) {
        DebrisPiece* p = pieces_[i];
        if (!counts(p) || !p->inFlight()) continue;
        p->Retire();
        ++retired_;
        --flying;
        --alive;
    }
    // Over the total: settled pieces go first, the oldest of them; then the oldest of any.
    for (int pass = 0; pass < 2 && alive > kMaxAlive; ++pass) {
        for (std::size_t i = 0; i < pieces_.size() && alive > kMaxAlive; ++i) {
            DebrisPiece* p = pieces_[i];
            if (!counts(p) || (pass == 0 && p->inFlight())) continue;
            p->Retire();
            ++retired_;
            --alive;
        }
    }
}

void DebrisBudget::CheckVisibility() {
    bool anyClear = false;
    for (const DebrisPiece* p : pieces_)
        if (p->_clearPiece) {
            anyClear = true;
            break;
        }
    if (!anyClear) return;
    const long frame = wb::Time::frameCount();
    if (frame - lastCameraScan_ >= kCameraScanFrames || cameras_.empty()) {
        lastCameraScan_ = frame;
        cameras_.clear();
        std::vector<wb::Scene*> scenes;
        for (DebrisPiece* p : pieces_) {
            wb::Scene* s = &p->scene();
            if (std::find(scenes.begin(), scenes.end(), s) != scenes.end()) continue;
            scenes.push_back(s);
            for (wb::Camera* c : s->findObjectsOfType<wb::Camera>())
                cameras_.emplace_back(c);
        }
    }
    std::vector<glm::mat4> views;
    for (const auto& ref : cameras_) {
        const wb::Camera* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        const glm::mat4 vp = c->viewProjectionMatrix();
        bool finite = true;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                finite = finite && std::isfinite(vp[i][j]);
        if (finite) views.push_back(vp);
    }
    // Removing a piece only marks its object, so the list stays as it is while it is walked.
    for (DebrisPiece* p : pieces_) {
        if (!p->_clearPiece || p->destroyed || p->gameObject().destroyPending()) continue;
        glm::vec3 lo, hi;
        p->worldBounds(lo, hi);
        bool seen = false;
        for (const glm::mat4& vp : views)
            if (boxInView(vp, lo, hi)) {
                seen = true;
                break;
            }
        p->CheckSeen(seen);
    }
}

void DebrisBudget::FrameCheck() {
    const long frame = wb::Time::frameCount();
    if (frame == lastFrame_) return;
    lastFrame_ = frame;
    Enforce();
    CheckVisibility();
}

void DebrisBudget::Clear() {
    pieces_.clear();
    cameras_.clear();
    retired_ = 0;
    lastFrame_ = -1;
    lastCameraScan_ = -1000;
}
