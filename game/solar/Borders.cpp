#include "game/solar/Borders.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void Borders::onTriggerEnter(wb::Collider& other) {
    wb::GameObject& obj = other.gameObject();
    if (obj.compareTag("Dragon")) {
        obj.transform().root().gameObject().destroy();
        return;
    }
    // The collider may be one shape of a body on a parent object: the body goes as a whole.
    if (wb::Rigidbody* rb = other.attachedRigidbody())
        rb->gameObject().destroy();
    else
        obj.destroy();
}
