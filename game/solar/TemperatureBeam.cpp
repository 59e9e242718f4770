/*
 * Draws a beam as two-point lines whose width opens and closes over time. FireBeam sets the far
 * end, colour, impact effect and sound; lateUpdate sets the near end and the widths, so the beam
 * follows its emitter between calls. StopBeam ends the sound and effects at once, but the lines
 * stay at the last hit point until lateUpdate has shrunk them to nothing.
 */
#include "game/solar/TemperatureBeam.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleSystem.h"

void TemperatureBeam::awake() {
    if (!lineRenderer) lineRenderer = gameObject().getComponent<wb::LineRenderer>();
    if (!lineRendererGlow && transform().childCount() > 0)
        lineRendererGlow = transform().child(0).gameObject().getComponent<wb::LineRenderer>();
    if (!audioSource) audioSource = gameObject().getComponent<wb::AudioSource>();
    for (wb::LineRenderer* l : {lineRenderer.get(), lineRendererGlow.get()})
        if (l) l->setPositionCount(2);
}

void TemperatureBeam::FireBeam(const glm::vec3& hitPos, int temp) {
    activateBeam = true;
    const bool heat = temp >= 1;
    const wb::Color c = heat ? heatBeam : freezeBeam;
    for (wb::LineRenderer* l : {lineRenderer.get(), lineRendererGlow.get()}) {
        if (!l) continue;
        // awake sized only the lines it had then; one assigned later may still lack point 1.
        if (l->positionCount() < 2) l->setPositionCount(2);
        l->setPosition(1, hitPos);
        l->startColor = l->endColor = c;
    }
    if (lineRenderer)
        lineRenderer->startColor = lineRenderer->endColor = c * 3.0f;  // white-hot core under bloom
    wb::ParticleSystem* impact = (heat ? heatImpact : freezeImpact).get();
    wb::ParticleSystem* other = (heat ? freezeImpact : heatImpact).get();
    // Heat and freeze share one beam, so switching looks must end the other impact effect.
    if (other) other->stop();
    if (impact) {
        impact->transform().setPosition(hitPos);
        if (!impact->isPlaying()) impact->play();
    }
    if (wb::AudioSource* src = audioSource.get()) {
        const auto& clip = heat ? heatAudio : freezeAudio;
        // Restarts only when silent or when the clip changes, so repeated calls for a held beam
        // let the loop run on.
        if (clip && (!src->isPlaying() || src->clip() != clip)) {
            src->setClip(clip);
            src->setLoop(true);
            src->play();
        }
    }
}

void TemperatureBeam::StopBeam() {
    activateBeam = false;
    if (wb::AudioSource* src = audioSource.get()) src->stop();
    for (wb::ParticleSystem* p : {heatImpact.get(), freezeImpact.get()})
        if (p) p->stop();
}

void TemperatureBeam::lateUpdate() {
    const float dt = wb::Time::deltaTime();
    const float r = activateBeam ? 3.0f : -6.0f;
    const float m = activateBeam ? 1.5f : 3.0f;
    // The size is stepped twice a frame, here and for the glow, which doubles the rate. At dt =
    // 0.02 an opening beam goes 0, 0.06, 0.12, and a closing one loses 0.24. The ceiling of 3
    // while closing never bites, as opening stops at 1.5.
    _beamSize = std::clamp(_beamSize + dt * r, 0.0f, m);
    // One shared size: the glow's step lands on the core's new value.
    _beamSizeGlow = std::clamp(_beamSize + dt * r, 0.0f, m);
    _beamSize = _beamSizeGlow;
    const glm::vec3 from = transform().position();
    auto place = [&](wb::LineRenderer* l, float width) {
        if (!l) return;
        if (l->positionCount() < 2) l->setPositionCount(2);
        l->setPosition(0, from);
        // Narrow where it leaves the emitter near the eye, full width where it lands.
        l->endWidth = width * _beamSize / 1.5f;
        // With the default core width an open beam is 0.8 wide at the hit and 0.16 at the emitter.
        l->startWidth = l->endWidth * 0.2f;
        l->setEnabled(_beamSize > 0.0f);
    };
    place(lineRenderer.get(), coreWidth);
    place(lineRendererGlow.get(), glowWidth);
}
