/*
 * Assembles the phone services in a scene and connects the desktop review backend to the in-game
 * question. The prompt is built first because the backend's callback needs it. The probes read the
 * platform services directly, so they do not depend on the objects made here.
 */
#include "game/mobile/MobileServices.h"

#include "engine/app/Probes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/DesktopServices.h"
#include "engine/platform/PlatformServices.h"
#include "game/mobile/MobileNotificationsController.h"
#include "game/mobile/RatingController.h"
#include "game/mobile/ReviewPrompt.h"

MobileServicesObjects MobileServices::AddToScene(wb::Scene& scene) {
    MobileServicesObjects out;
    out.prompt = &ReviewPrompt::Build(scene);
    wb::GameObject& obj = scene.createObject("MobileServices");
    out.notifications = &obj.addComponent<MobileNotificationsController>();
    out.rating = &obj.addComponent<Orvane::RatingController>();
    // Other review backends fail this cast and are left as they are.
    if (auto* desktop = dynamic_cast<wb::DesktopReviewService*>(&wb::PlatformServices::review())) {
        // The callback holds a Ref and looks the prompt up at each question; once the prompt is
        // gone, the question is answered "no", so the caller still gets a reply.
        wb::Ref<ReviewPrompt> prompt(out.prompt);
        desktop->defaultStoreUrl = kDefaultStoreUrl;
        desktop->ask = [prompt](std::function<void(bool)> answer) {
            if (ReviewPrompt* p = prompt.get())
                p->Ask(std::move(answer));
            else if (answer)
                answer(false);
        };
    }
    RegisterProbes();
    return out;
}

void MobileServices::RegisterProbes() {
    wb::Probes::add("services.reminderDue", []() -> nlohmann::json {
        // The game schedules one reminder; its due time in seconds since the Unix epoch.
        auto pending = wb::PlatformServices::notifications().pending();
        // With nothing scheduled the probe reports JSON null rather than a time.
        if (pending.empty()) return nullptr;
        return pending.front().notification.fireTime;
    });
    wb::Probes::add("services.reviewRequested", [] { return wb::PlatformServices::review().requestCount(); });
}
