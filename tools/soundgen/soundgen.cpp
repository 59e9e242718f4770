// soundgen: synthesises the game's sound bank into 16-bit PCM mono WAV files at 44.1 kHz.
//
// Every clip is built from a fixed seed and plain arithmetic, so running the tool twice writes the same
// bytes. Usage: soundgen <output folder>. The toolkit lives in dsp.h.
//
// Sections:
//   4. Recipes: explosions and impacts
//   5. Recipes: weapons, beams and loops
//   5b. Recipes: attacker ships
//   6. Recipes: interface, then the creatures
//   7. The bank

#include <cstdio>
#include <string>

#include "dsp.h"

namespace {

using namespace soundgen;

// ---------------------------------------------------------------------------------------------------
// 4. Recipes: explosions and impacts
// ---------------------------------------------------------------------------------------------------

// One family for every blast: a sharp transient, a falling sub-bass boom, a rolling rumble, a burst of
// mid-band blast noise and a crackling tail; bigger weapons take lower, longer settings.
struct Blast {
    double length = 1.0;      // seconds
    double boomFrom = 110.0;  // Hz at the instant of the blast
    double boomTo = 45.0;     // Hz the boom settles to
    double boomGlide = 0.08;  // seconds for the pitch to fall
    double boomTau = 0.25;    // decay of the boom
    double boomGain = 1.0;
    double rumbleGain = 0.6;
    double rumbleCutoff = 180.0;
    double rumbleTau = 0.4;
    double blastGain = 0.5;  // mid-band noise
    double blastTau = 0.12;
    double transientGain = 0.9;
    double crackleRate = 120.0;  // grains per second at the busiest
    double crackleTau = 0.4;
    double crackleGain = 0.35;
    double reverbMix = 0.15;
    double drive = 2.0;
};

Buf renderBlast(const Blast& p, std::uint64_t seed) {
    Rng rng(seed);
    const std::size_t n = samplesFor(p.length);

    // The body (boom, rumble, blast noise) is saturated on its own: the harmonics let the sub-bass be
    // heard on small speakers. The transient and the crackle go on top afterwards, so the front of the
    // blast stays the loudest instant and the pops stay crisp.
    Buf body(n, 0.0);
    Buf boom = sweepSine(
        n, [&](double t) { return p.boomTo + (p.boomFrom - p.boomTo) * std::exp(-t / p.boomGlide); }, 0.25);
    Buf boom2 = sweepSine(
        n, [&](double t) { return 2.0 * (p.boomTo + (p.boomFrom - p.boomTo) * std::exp(-t / p.boomGlide)); });
    mixInto(boom, boom2, 0.3);
    shape(boom, [&](double t) { return hit(t, 0.003, p.boomTau); });
    mixInto(body, boom, p.boomGain);

    Buf rumble = brownNoise(n, rng);
    rumble = filter(
        rumble, FilterType::LowPass,
        [&](double t) { return p.rumbleCutoff * (1.0 + 3.0 * std::exp(-t / (p.rumbleTau * 0.5))); }, 0.9);
    normalise(rumble, 0.0);
    shape(rumble, [&](double t) { return hit(t, 0.015, p.rumbleTau); });
    mixInto(body, rumble, p.rumbleGain);

    Buf blast = filter(
        whiteNoise(n, rng), FilterType::LowPass,
        [&](double t) { return 400.0 + 7000.0 * std::exp(-t / (p.blastTau * 0.7)); }, 0.8);
    shape(blast, [&](double t) { return hit(t, 0.002, p.blastTau); });
    mixInto(body, blast, p.blastGain);
    saturate(body, p.drive);
    normalise(body, -5.0);

    // Transient: a few milliseconds of bright noise on a hard front.
    Buf transient = filterFixed(whiteNoise(n, rng), FilterType::HighPass, 700.0);
    shape(transient, [](double t) { return std::exp(-t / 0.004); });
    transient[0] += 1.0;
    normalise(transient, 20.0 * std::log10(p.transientGain));

    GrainSettings g;
    g.minGain = 0.15;
    Buf crackle = grains(
        n, rng,
        [&](double t) { return p.crackleRate * std::min(1.0, t / 0.05) * std::exp(-t / p.crackleTau); }, g);
    crackle = filterFixed(crackle, FilterType::HighPass, 900.0);
    crackle = filterFixed(crackle, FilterType::LowPass, 9000.0);
    normalise(crackle, 20.0 * std::log10(p.crackleGain));

    Buf out = body;
    mixInto(out, transient, 1.0);
    mixInto(out, crackle, 1.0);
    // Only the mids and highs go into the reverb: a reverberated sub-bass just piles up into mud.
    if (p.reverbMix > 0.0) {
        mixInto(out, reverb(filterFixed(out, FilterType::HighPass, 250.0), 0.82, 0.45), p.reverbMix);
    }
    removeDc(out);
    fadeEdges(out, 0.0003, p.length * 0.35);
    return out;
}

Buf explosionSmall() {
    Blast p;
    p.length = 1.0;
    p.boomFrom = 140.0;
    p.boomTo = 60.0;
    p.boomTau = 0.14;
    p.rumbleTau = 0.22;
    p.rumbleCutoff = 260.0;
    p.blastTau = 0.08;
    p.crackleTau = 0.22;
    p.crackleRate = 160.0;
    p.reverbMix = 0.1;
    Buf b = renderBlast(p, 101);
    normalise(b, -3.0);
    return b;
}

Buf explosionMedium() {
    Blast p;
    p.length = 1.6;
    p.boomFrom = 110.0;
    p.boomTo = 45.0;
    p.boomTau = 0.25;
    p.rumbleTau = 0.4;
    p.rumbleCutoff = 200.0;
    p.blastTau = 0.12;
    p.crackleTau = 0.4;
    p.crackleRate = 140.0;
    p.reverbMix = 0.15;
    Buf b = renderBlast(p, 102);
    normalise(b, -2.0);
    return b;
}

Buf explosionLarge() {
    Blast p;
    p.length = 2.4;
    p.boomFrom = 85.0;
    p.boomTo = 34.0;
    p.boomGlide = 0.12;
    p.boomTau = 0.45;
    p.rumbleTau = 0.7;
    p.rumbleCutoff = 150.0;
    p.rumbleGain = 0.75;
    p.blastTau = 0.18;
    p.crackleTau = 0.7;
    p.crackleRate = 130.0;
    p.reverbMix = 0.2;
    p.drive = 2.5;
    Buf b = renderBlast(p, 103);
    normalise(b, -1.0);
    return b;
}

Buf nukeExplosion() {
    Blast p;
    p.length = 2.8;
    p.boomFrom = 75.0;
    p.boomTo = 28.0;
    p.boomGlide = 0.15;
    p.boomTau = 0.6;
    p.rumbleTau = 0.9;
    p.rumbleCutoff = 130.0;
    p.rumbleGain = 0.85;
    p.blastGain = 0.6;
    p.blastTau = 0.22;
    p.crackleTau = 0.9;
    p.crackleRate = 150.0;
    p.crackleGain = 0.4;
    p.reverbMix = 0.25;
    p.drive = 3.0;
    Buf b = renderBlast(p, 104);
    normalise(b, -0.5);
    return b;
}

Buf antimatterExplosion() {
    // The biggest weapon: a very deep sub, a long tail and a sucking swell of rumble behind the flash.
    Blast p;
    p.length = 4.0;
    p.boomFrom = 60.0;
    p.boomTo = 24.0;
    p.boomGlide = 0.25;
    p.boomTau = 1.1;
    p.rumbleTau = 1.4;
    p.rumbleCutoff = 110.0;
    p.rumbleGain = 0.9;
    p.blastGain = 0.55;
    p.blastTau = 0.3;
    p.crackleTau = 1.3;
    p.crackleRate = 110.0;
    p.crackleGain = 0.4;
    p.reverbMix = 0.3;
    p.drive = 3.0;
    Buf b = renderBlast(p, 105);
    Rng rng(1051);
    const std::size_t n = b.size();
    // An eerie low drone that bends down under the blast: what sets antimatter apart from a nuke.
    Buf drone = sweepSaw(n, [](double t) { return 55.0 * std::exp(-t / 2.5) + 22.0; });
    drone = filterFixed(drone, FilterType::LowPass, 300.0);
    shape(drone, [&](double t) { return bell(t, p.length, 0.2); });
    mixInto(b, drone, 0.25);
    Buf air = filter(
        whiteNoise(n, rng), FilterType::BandPass, [](double t) { return 2500.0 / (1.0 + 3.0 * t); }, 0.7);
    shape(air, [&](double t) { return hit(t, 0.01, 0.8); });
    mixInto(b, air, 0.15);
    removeDc(b);
    fadeEdges(b, 0.0003, 1.4);
    normalise(b, -0.3);
    return b;
}

Buf apocalypseBlast() {
    Blast p;
    p.length = 4.5;
    p.boomFrom = 55.0;
    p.boomTo = 22.0;
    p.boomGlide = 0.3;
    p.boomTau = 1.3;
    p.rumbleTau = 1.6;
    p.rumbleCutoff = 120.0;
    p.rumbleGain = 1.0;
    p.blastGain = 0.7;
    p.blastTau = 0.35;
    p.crackleTau = 1.5;
    p.crackleRate = 170.0;
    p.crackleGain = 0.45;
    p.reverbMix = 0.35;
    p.drive = 3.5;
    Buf b = renderBlast(p, 106);
    // Secondary blasts as the crust gives way.
    const double at[3] = {0.45, 1.1, 1.9};
    const double gain[3] = {0.5, 0.35, 0.25};
    for (int k = 0; k < 3; ++k) {
        Blast q = p;
        q.length = 1.5;
        q.boomFrom = 70.0;
        q.boomTo = 30.0;
        q.boomTau = 0.3;
        q.rumbleTau = 0.4;
        q.reverbMix = 0.0;
        mixInto(b, renderBlast(q, 1060 + static_cast<std::uint64_t>(k)), gain[k], samplesFor(at[k]));
    }
    removeDc(b);
    fadeEdges(b, 0.0003, 1.6);
    normalise(b, -0.3);
    return b;
}

Buf planetDestroyed() {
    // A long collapse: a swelling rumble with the grinding of rock and a train of blasts fading away.
    const double length = 5.0;
    Rng rng(107);
    const std::size_t n = samplesFor(length);
    Buf out(n, 0.0);

    Buf rumble = filterFixed(brownNoise(n, rng), FilterType::LowPass, 110.0, 1.0);
    normalise(rumble, 0.0);
    shape(rumble, [&](double t) { return bell(t, length, 0.25); });
    mixInto(out, rumble, 0.8);

    Buf sub = sweepSine(n, [](double t) { return 38.0 - 10.0 * t / 5.0; });
    shape(sub, [&](double t) { return bell(t, length, 0.18) * (0.8 + 0.2 * std::sin(kTwoPi * 3.1 * t)); });
    mixInto(out, sub, 0.6);

    // Grinding: mid noise with slow, uneven bursts.
    Buf grind = filterFixed(whiteNoise(n, rng), FilterType::BandPass, 420.0, 1.2);
    Buf wobble = filterFixed(whiteNoise(n, rng), FilterType::LowPass, 6.0);
    normalise(wobble, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        grind[i] *= 0.5 + 0.5 * wobble[i];
    shape(grind, [&](double t) { return bell(t, length, 0.35); });
    mixInto(out, grind, 0.35);

    GrainSettings g;
    g.minLength = 0.001;
    g.maxLength = 0.006;
    Buf crackle = grains(
        n, rng, [&](double t) { return 90.0 * bell(t, length, 0.3); }, g);
    crackle = filterFixed(crackle, FilterType::BandPass, 1800.0, 0.6);
    mixInto(out, crackle, 0.35);

    const double at[5] = {0.0, 0.55, 1.3, 2.2, 3.1};
    const double gain[5] = {1.0, 0.6, 0.5, 0.35, 0.22};
    for (int k = 0; k < 5; ++k) {
        Blast q;
        q.length = 1.6;
        q.boomFrom = 80.0 - 6.0 * k;
        q.boomTo = 30.0;
        q.boomTau = 0.35;
        q.rumbleTau = 0.5;
        q.reverbMix = 0.0;
        q.transientGain = k == 0 ? 0.9 : 0.4;
        mixInto(out, renderBlast(q, 1070 + static_cast<std::uint64_t>(k)), gain[k], samplesFor(at[k]));
    }
    saturate(out, 2.0);
    mixInto(out, reverb(out, 0.85, 0.5), 0.3);
    removeDc(out);
    fadeEdges(out, 0.0003, 1.8);
    normalise(out, -0.5);
    return out;
}

// Rock on rock: a short thump with grit; `bounce` adds a smaller second knock.
Buf rockThud(std::uint64_t seed, double from, double to, double bounce) {
    Rng rng(seed);
    const double length = bounce > 0.0 ? 0.4 : 0.35;
    const std::size_t n = samplesFor(length);
    Buf out(n, 0.0);
    auto knock = [&](double at, double gain) {
        const std::size_t m = n - std::min(n, samplesFor(at));
        Buf thump = sweepSine(
            m, [&](double t) { return to + (from - to) * std::exp(-t / 0.02); }, 0.25);
        shape(thump, [](double t) { return hit(t, 0.001, 0.05); });
        Buf dirt = filterFixed(whiteNoise(m, rng), FilterType::LowPass, 900.0);
        shape(dirt, [](double t) { return hit(t, 0.0005, 0.025); });
        Buf crack = filterFixed(whiteNoise(m, rng), FilterType::HighPass, 2000.0);
        shape(crack, [](double t) { return std::exp(-t / 0.003); });
        mixInto(thump, dirt, 0.8);
        mixInto(thump, crack, 0.3);
        mixInto(out, thump, gain, samplesFor(at));
    };
    knock(0.0, 1.0);
    if (bounce > 0.0) knock(bounce, 0.35);
    GrainSettings g;
    g.maxLength = 0.0015;
    Buf grit = grains(
        n, rng, [](double t) { return 200.0 * std::exp(-t / 0.06); }, g);
    mixInto(out, filterFixed(grit, FilterType::BandPass, 2500.0, 0.8), 0.25);
    saturate(out, 1.8);
    removeDc(out);
    fadeEdges(out, 0.0002, 0.08);
    normalise(out, -5.0);
    return out;
}

Buf metalClank() {
    // Modal synthesis of a struck plate: inharmonic partials, the higher ones dying first.
    Rng rng(110);
    const double length = 0.6;
    const std::size_t n = samplesFor(length);
    Buf out(n, 0.0);
    const double base = 410.0;
    const double ratio[6] = {1.0, 2.32, 2.76, 4.17, 5.40, 8.93};
    const double tau[6] = {0.22, 0.16, 0.14, 0.09, 0.07, 0.04};
    const double gain[6] = {1.0, 0.6, 0.7, 0.45, 0.35, 0.25};
    for (int k = 0; k < 6; ++k) {
        const double f = base * ratio[k];
        Buf partial = sweepSine(
            n, [f](double) { return f; }, rng.uniform());
        const double tk = tau[k];
        shape(partial, [tk](double t) { return hit(t, 0.0005, tk); });
        mixInto(out, partial, gain[k]);
    }
    Buf strike = filterFixed(whiteNoise(n, rng), FilterType::HighPass, 1500.0);
    shape(strike, [](double t) { return std::exp(-t / 0.004); });
    mixInto(out, strike, 1.2);
    Buf thud = sweepSine(
        n, [](double t) { return 90.0 + 60.0 * std::exp(-t / 0.02); }, 0.25);
    shape(thud, [](double t) { return hit(t, 0.001, 0.04); });
    mixInto(out, thud, 0.8);
    removeDc(out);
    fadeEdges(out, 0.0002, 0.1);
    normalise(out, -5.0);
    return out;
}

Buf asteroidImpact() {
    Blast p;
    p.length = 1.4;
    p.boomFrom = 95.0;
    p.boomTo = 38.0;
    p.boomTau = 0.3;
    p.rumbleTau = 0.45;
    p.rumbleCutoff = 170.0;
    p.blastGain = 0.35;
    p.crackleTau = 0.3;
    p.crackleRate = 260.0;  // rock shattering
    p.crackleGain = 0.45;
    p.reverbMix = 0.15;
    Buf b = renderBlast(p, 111);
    mixInto(b, rockThud(1110, 120.0, 50.0, 0.0), 0.6);
    removeDc(b);
    normalise(b, -1.5);
    return b;
}

Buf meteorImpact() {
    Blast p;
    p.length = 1.2;
    p.boomFrom = 120.0;
    p.boomTo = 48.0;
    p.boomTau = 0.2;
    p.rumbleTau = 0.3;
    p.rumbleCutoff = 220.0;
    p.blastTau = 0.1;
    p.crackleTau = 0.3;
    p.crackleRate = 220.0;
    p.crackleGain = 0.4;
    p.reverbMix = 0.12;
    Buf b = renderBlast(p, 112);
    mixInto(b, rockThud(1120, 130.0, 60.0, 0.0), 0.5);
    removeDc(b);
    normalise(b, -2.5);
    return b;
}

Buf railgunImpact() {
    Blast p;
    p.length = 0.5;
    p.boomFrom = 150.0;
    p.boomTo = 60.0;
    p.boomGlide = 0.03;
    p.boomTau = 0.07;
    p.rumbleGain = 0.35;
    p.rumbleTau = 0.1;
    p.rumbleCutoff = 300.0;
    p.blastTau = 0.04;
    p.blastGain = 0.6;
    p.crackleTau = 0.08;
    p.crackleRate = 300.0;
    p.reverbMix = 0.05;
    Buf b = renderBlast(p, 113);
    normalise(b, -4.0);
    return b;
}

Buf laserBlastHit() {
    Blast p;
    p.length = 0.8;
    p.boomFrom = 130.0;
    p.boomTo = 55.0;
    p.boomTau = 0.12;
    p.rumbleTau = 0.2;
    p.rumbleCutoff = 260.0;
    p.blastTau = 0.07;
    p.crackleTau = 0.2;
    p.crackleRate = 200.0;
    p.reverbMix = 0.1;
    Buf b = renderBlast(p, 114);
    // An electric sizzle as the bolt's energy bleeds off.
    Rng rng(1140);
    Buf sizzle = filterFixed(whiteNoise(b.size(), rng), FilterType::BandPass, 5200.0, 2.0);
    for (std::size_t i = 0; i < sizzle.size(); ++i) {
        const double t = timeAt(i);
        sizzle[i] *= hit(t, 0.005, 0.15) * (0.6 + 0.4 * std::sin(kTwoPi * 60.0 * t));
    }
    mixInto(b, sizzle, 0.6);
    removeDc(b);
    fadeEdges(b, 0.0003, 0.15);
    normalise(b, -3.0);
    return b;
}

Buf antimatterImpact() {
    // The torpedo strikes and lights up: a zap bending down into a thud, then a humming glow that warns
    // of the blast to come.
    const double length = 1.0;
    const std::size_t n = samplesFor(length);
    Blast p;
    p.length = length;
    p.boomFrom = 110.0;
    p.boomTo = 45.0;
    p.boomTau = 0.18;
    p.rumbleTau = 0.25;
    p.crackleRate = 80.0;
    p.crackleTau = 0.2;
    p.reverbMix = 0.1;
    Buf out = renderBlast(p, 1150);
    Buf zap = sweepSaw(n, [](double t) { return 80.0 + 1600.0 * std::exp(-t / 0.05); });
    Buf ring = sweepSine(n, [](double) { return 37.0; });
    for (std::size_t i = 0; i < n; ++i)
        zap[i] *= ring[i];
    zap = filterFixed(zap, FilterType::LowPass, 4000.0);
    shape(zap, [](double t) { return hit(t, 0.001, 0.12); });
    mixInto(out, zap, 0.6);
    Buf glow = sweepSine(n, [](double t) { return 220.0 + 8.0 * std::sin(kTwoPi * 5.0 * t); });
    Buf glow2 = sweepSine(n, [](double) { return 331.0; });
    mixInto(glow, glow2, 0.5);
    shape(glow, [&](double t) { return bell(t, length, 0.3) * 0.6; });
    mixInto(out, glow, 0.35);
    removeDc(out);
    fadeEdges(out, 0.0003, 0.2);
    normalise(out, -2.5);
    return out;
}

Buf powerSourceDestroyed() {
    Rng rng(116);
    Blast p;
    p.length = 2.0;
    p.boomFrom = 100.0;
    p.boomTo = 38.0;
    p.boomTau = 0.35;
    p.rumbleTau = 0.5;
    p.crackleTau = 0.6;
    p.crackleRate = 160.0;
    p.reverbMix = 0.18;
    Buf out = renderBlast(p, 1160);
    const std::size_t n = out.size();
    // The generator dies: a whine falling out of the audible range and a shower of sparks.
    Buf whine = sweepSaw(n, [](double t) { return 60.0 + 1400.0 * std::exp(-t / 0.45); });
    whine = filterFixed(whine, FilterType::LowPass, 3000.0);
    shape(whine, [](double t) { return hit(t, 0.01, 0.5) * (0.7 + 0.3 * std::sin(kTwoPi * 18.0 * t)); });
    mixInto(out, whine, 0.35);
    GrainSettings g;
    g.maxLength = 0.0012;
    Buf sparks = grains(
        n, rng, [](double t) { return 400.0 * std::exp(-t / 0.35); }, g);
    mixInto(out, filterFixed(sparks, FilterType::HighPass, 3000.0), 0.4);
    removeDc(out);
    fadeEdges(out, 0.0003, 0.3);
    normalise(out, -1.5);
    return out;
}

// ---------------------------------------------------------------------------------------------------
// 5. Recipes: weapons, beams and loops
// ---------------------------------------------------------------------------------------------------

// A "pew": a bright tone whose pitch drops fast, with a click on the front.
Buf zapShot(std::uint64_t seed, double length, double from, double to, double glide, double tau,
            double subGain) {
    Rng rng(seed);
    const std::size_t n = samplesFor(length);
    auto pitch = [=](double t) { return to + (from - to) * std::exp(-t / glide); };
    Buf tone = sweepSaw(n, pitch);
    Buf tone2 = sweepSaw(
        n, [&](double t) { return pitch(t) * 1.007; }, 0.3);
    mixInto(tone, tone2, 0.7);
    tone = filter(
        tone, FilterType::LowPass, [&](double t) { return 2.5 * pitch(t) + 800.0; }, 1.5);
    shape(tone, [=](double t) { return hit(t, 0.001, tau); });
    Buf click = filterFixed(whiteNoise(n, rng), FilterType::HighPass, 3000.0);
    shape(click, [](double t) { return std::exp(-t / 0.002); });
    mixInto(tone, click, 0.5);
    if (subGain > 0.0) {
        Buf sub = sweepSine(
            n, [](double t) { return 50.0 + 90.0 * std::exp(-t / 0.02); }, 0.25);
        shape(sub, [](double t) { return hit(t, 0.001, 0.05); });
        mixInto(tone, sub, subGain);
    }
    saturate(tone, 1.5);
    removeDc(tone);
    fadeEdges(tone, 0.0002, length * 0.3);
    return tone;
}

Buf fighterLaserShot() {
    Buf b = zapShot(201, 0.25, 2600.0, 380.0, 0.035, 0.06, 0.0);
    normalise(b, -7.0);
    return b;
}

Buf laserBlastShot() {
    Buf b = zapShot(202, 0.35, 1700.0, 190.0, 0.06, 0.09, 0.6);
    normalise(b, -4.0);
    return b;
}

Buf railgunFire() {
    // Fired up to thirty times a second: the crack is sharp and the ring short so shots stay distinct.
    Rng rng(203);
    const double length = 0.3;
    const std::size_t n = samplesFor(length);
    Buf out(n, 0.0);
    Buf crack = filterFixed(whiteNoise(n, rng), FilterType::HighPass, 2200.0);
    shape(crack, [](double t) { return std::exp(-t / 0.0025); });
    crack[0] = 1.0;
    mixInto(out, crack, 1.0);
    Buf thwip = sweepSine(n, [](double t) { return 350.0 + 3200.0 * std::exp(-t / 0.012); });
    shape(thwip, [](double t) { return hit(t, 0.0005, 0.03); });
    mixInto(out, thwip, 0.6);
    const double partials[4] = {1230.0, 1871.0, 2650.0, 3413.0};
    for (int k = 0; k < 4; ++k) {
        const double f = partials[k];
        Buf ring = sweepSine(
            n, [f](double) { return f; }, rng.uniform());
        const double tau = 0.07 - 0.012 * k;
        shape(ring, [tau](double t) { return hit(t, 0.0005, tau); });
        mixInto(out, ring, 0.25);
    }
    Buf zap = sweepSaw(n, [](double t) { return 90.0 + 30.0 * std::sin(kTwoPi * 70.0 * t); });
    zap = filterFixed(zap, FilterType::BandPass, 900.0, 1.0);
    shape(zap, [](double t) { return hit(t, 0.001, 0.04); });
    mixInto(out, zap, 0.5);
    Buf kick = sweepSine(
        n, [](double t) { return 55.0 + 100.0 * std::exp(-t / 0.015); }, 0.25);
    shape(kick, [](double t) { return hit(t, 0.001, 0.04); });
    mixInto(out, kick, 0.7);
    saturate(out, 1.5);
    removeDc(out);
    fadeEdges(out, 0.0002, 0.1);
    normalise(out, -5.0);
    return out;
}

Buf gaussCharge() {
    // Capacitors filling: a whine climbing with a flutter that speeds up as the charge nears full.
    Rng rng(204);
    const double length = 1.0;
    const std::size_t n = samplesFor(length);
    auto pitch = [](double t) { return 180.0 * std::pow(12.0, t / 1.0); };
    Buf whine = sweepSine(n, pitch);
    Buf whine2 = sweepSine(n, [&](double t) { return pitch(t) * 2.0; });
    mixInto(whine, whine2, 0.35);
    Buf flutter = sweepSine(n, [](double t) { return 6.0 + 40.0 * t; });
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeAt(i);
        whine[i] *= (0.15 + 0.85 * t) * (0.75 + 0.25 * flutter[i]);
    }
    Buf hum = sweepSaw(n, [](double) { return 100.0; });
    hum = filterFixed(hum, FilterType::LowPass, 600.0);
    shape(hum, [](double t) { return 0.2 + 0.5 * t; });
    mixInto(whine, hum, 0.4);
    Buf hiss = filter(
        whiteNoise(n, rng), FilterType::BandPass, [&](double t) { return pitch(t) * 3.0; }, 2.0);
    shape(hiss, [](double t) { return t * t; });
    mixInto(whine, hiss, 0.3);
    removeDc(whine);
    fadeEdges(whine, 0.02, 0.03);
    normalise(whine, -8.0);
    return whine;
}

Buf gaussShot() {
    // A huge slug of energy: the crack, a heavy thump, a whine falling away and a rumble along the line.
    Rng rng(205);
    const double length = 1.4;
    const std::size_t n = samplesFor(length);
    Blast p;
    p.length = length;
    p.boomFrom = 120.0;
    p.boomTo = 36.0;
    p.boomGlide = 0.06;
    p.boomTau = 0.3;
    p.rumbleTau = 0.5;
    p.rumbleCutoff = 160.0;
    p.blastGain = 0.7;
    p.blastTau = 0.15;
    p.crackleRate = 90.0;
    p.crackleTau = 0.35;
    p.reverbMix = 0.2;
    p.drive = 2.5;
    Buf out = renderBlast(p, 2050);
    Buf whine = sweepSaw(n, [](double t) { return 220.0 + 3000.0 * std::exp(-t / 0.12); });
    whine = filter(whine, FilterType::LowPass, [](double t) { return 1200.0 + 6000.0 * std::exp(-t / 0.2); });
    shape(whine, [](double t) { return hit(t, 0.001, 0.25); });
    mixInto(out, whine, 0.4);
    Buf plasma = filter(
        whiteNoise(n, rng), FilterType::BandPass,
        [](double t) { return 600.0 + 5000.0 * std::exp(-t / 0.15); }, 1.5);
    shape(plasma, [](double t) { return hit(t, 0.002, 0.2); });
    mixInto(out, plasma, 0.5);
    removeDc(out);
    fadeEdges(out, 0.0003, 0.3);
    normalise(out, -1.0);
    return out;
}

Buf nukeLaunch() {
    // Ignition thump, then a rocket roar that brightens as the missile climbs away.
    Rng rng(206);
    const double length = 1.2;
    const std::size_t n = samplesFor(length);
    Buf out(n, 0.0);
    Buf thump = sweepSine(
        n, [](double t) { return 45.0 + 80.0 * std::exp(-t / 0.03); }, 0.25);
    shape(thump, [](double t) { return hit(t, 0.002, 0.08); });
    mixInto(out, thump, 0.9);
    Buf roar = filter(
        whiteNoise(n, rng), FilterType::LowPass, [](double t) { return 500.0 + 2800.0 * t; }, 0.9);
    shape(roar, [&](double t) { return std::min(1.0, t / 0.06) * bell(t, length, 0.35); });
    mixInto(out, roar, 0.8);
    Buf low = filterFixed(brownNoise(n, rng), FilterType::LowPass, 160.0);
    normalise(low, 0.0);
    shape(low, [&](double t) { return std::min(1.0, t / 0.03) * bell(t, length, 0.25); });
    mixInto(out, low, 0.5);
    GrainSettings g;
    g.maxLength = 0.002;
    Buf crackle = grains(
        n, rng, [&](double t) { return 350.0 * bell(t, length, 0.3); }, g);
    mixInto(out, filterFixed(crackle, FilterType::BandPass, 2200.0, 0.8), 0.35);
    Buf whistle = sweepSine(n, [](double t) { return 300.0 + 700.0 * t; });
    shape(whistle, [&](double t) { return bell(t, length, 0.6) * 0.15; });
    mixInto(out, whistle, 1.0);
    saturate(out, 1.6);
    removeDc(out);
    fadeEdges(out, 0.0003, 0.25);
    normalise(out, -4.0);
    return out;
}

Buf antimatterLaunch() {
    // A rising, wavering tone over airy noise: something that should not be fired.
    Rng rng(207);
    const double length = 1.2;
    const std::size_t n = samplesFor(length);
    auto pitch = [](double t) { return (200.0 + 500.0 * t) * (1.0 + 0.02 * std::sin(kTwoPi * 7.0 * t)); };
    Buf mod = sweepSine(n, [&](double t) { return pitch(t) * 1.5; });
    Buf out(n);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeAt(i);
        const double index = 2.0 * std::exp(-t / 0.6) + 0.5;
        out[i] = std::sin(kTwoPi * phase + index * mod[i]);
        phase += pitch(t) / kRate;
        phase -= std::floor(phase);
    }
    shape(out, [&](double t) { return bell(t, length, 0.25) * (0.7 + 0.3 * std::sin(kTwoPi * 12.0 * t)); });
    Buf air = filter(
        whiteNoise(n, rng), FilterType::BandPass, [](double t) { return 1500.0 + 3000.0 * t; }, 1.0);
    shape(air, [&](double t) { return bell(t, length, 0.3); });
    mixInto(out, air, 0.35);
    Buf thump = sweepSine(
        n, [](double t) { return 50.0 + 70.0 * std::exp(-t / 0.03); }, 0.25);
    shape(thump, [](double t) { return hit(t, 0.002, 0.07); });
    mixInto(out, thump, 0.7);
    removeDc(out);
    fadeEdges(out, 0.0003, 0.2);
    normalise(out, -5.0);
    return out;
}

Buf meteorWhoosh() {
    // A burning rock falling past: noise dropping in pitch as it nears, loudest just before the end.
    Rng rng(208);
    const double length = 1.0;
    const std::size_t n = samplesFor(length);
    Buf out = filter(
        whiteNoise(n, rng), FilterType::BandPass,
        [](double t) { return 3200.0 * std::pow(0.12, t / 1.0) + 250.0; }, 1.2);
    shape(out, [&](double t) { return bell(t, length, 0.72); });
    Buf roar = filterFixed(brownNoise(n, rng), FilterType::LowPass, 220.0);
    normalise(roar, 0.0);
    shape(roar, [&](double t) { return bell(t, length, 0.75); });
    mixInto(out, roar, 0.4);
    GrainSettings g;
    Buf fizz = grains(
        n, rng, [&](double t) { return 120.0 * bell(t, length, 0.6); }, g);
    mixInto(out, filterFixed(fizz, FilterType::HighPass, 2500.0), 0.2);
    removeDc(out);
    fadeEdges(out, 0.01, 0.05);
    normalise(out, -6.0);
    return out;
}

Buf shieldHit() {
    // An energy field taking a blow: a bright FM "bwong" with a zap on the front.
    Rng rng(209);
    const double length = 0.6;
    const std::size_t n = samplesFor(length);
    Buf out(n);
    double phase = 0.0, modPhase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeAt(i);
        const double carrier = 520.0 * (1.0 - 0.25 * std::exp(-t / 0.04));
        const double index = 3.0 * std::exp(-t / 0.08);
        out[i] = std::sin(kTwoPi * phase + index * std::sin(kTwoPi * modPhase));
        phase += carrier / kRate;
        modPhase += carrier * 1.41 / kRate;
        phase -= std::floor(phase);
        modPhase -= std::floor(modPhase);
    }
    shape(out, [](double t) { return hit(t, 0.001, 0.16) * (0.8 + 0.2 * std::sin(kTwoPi * 23.0 * t)); });
    Buf zap = filterFixed(whiteNoise(n, rng), FilterType::BandPass, 4000.0, 1.0);
    shape(zap, [](double t) { return std::exp(-t / 0.015); });
    mixInto(out, zap, 0.7);
    Buf thump = sweepSine(
        n, [](double t) { return 70.0 + 80.0 * std::exp(-t / 0.02); }, 0.25);
    shape(thump, [](double t) { return hit(t, 0.001, 0.05); });
    mixInto(out, thump, 0.6);
    mixInto(out, reverb(out, 0.7, 0.3), 0.15);
    removeDc(out);
    fadeEdges(out, 0.0002, 0.12);
    normalise(out, -4.0);
    return out;
}

Buf shieldUp() {
    // A field charging up: two detuned FM tones climbing together into a steady shimmer.
    Rng rng(213);
    const double length = 1.3;
    const std::size_t n = samplesFor(length);
    Buf out(n);
    double phase = 0.0, phase2 = 0.0, modPhase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeAt(i);
        const double rise = 1.0 - std::exp(-t / 0.35);
        const double carrier = 140.0 + 300.0 * rise;
        const double index = 1.2 + 1.5 * rise;
        out[i] = 0.6 * std::sin(kTwoPi * phase + index * std::sin(kTwoPi * modPhase)) +
                 0.4 * std::sin(kTwoPi * phase2);
        phase += carrier / kRate;
        phase2 += carrier * 1.503 / kRate;
        modPhase += carrier * 2.0 / kRate;
        phase -= std::floor(phase);
        phase2 -= std::floor(phase2);
        modPhase -= std::floor(modPhase);
    }
    shape(out, [length](double t) {
        const double in = std::min(1.0, t / 0.25);
        const double tail = t > length - 0.5 ? (length - t) / 0.5 : 1.0;
        return in * in * tail * (0.85 + 0.15 * std::sin(kTwoPi * 9.0 * t));
    });
    Buf air = filterFixed(whiteNoise(n, rng), FilterType::BandPass, 3200.0, 1.5);
    shape(air, [length](double t) { return 0.5 * std::min(1.0, t / 0.6) * std::max(0.0, 1.0 - t / length); });
    mixInto(out, air, 0.25);
    mixInto(out, reverb(out, 0.6, 0.35), 0.2);
    removeDc(out);
    fadeEdges(out, 0.005, 0.1);
    normalise(out, -8.0);
    return out;
}

Buf shieldDown() {
    // Power failing: a buzzing tone sliding down with a stutter, sparks spitting.
    Rng rng(210);
    const double length = 1.4;
    const std::size_t n = samplesFor(length);
    auto pitch = [](double t) { return 40.0 + 560.0 * std::exp(-t / 0.35); };
    Buf out = sweepSaw(n, pitch);
    Buf out2 = sweepSaw(
        n, [&](double t) { return pitch(t) * 1.5; }, 0.5);
    mixInto(out, out2, 0.5);
    out = filter(
        out, FilterType::LowPass, [&](double t) { return 400.0 + 4.0 * pitch(t); }, 2.0);
    Buf stutter = filterFixed(whiteNoise(n, rng), FilterType::LowPass, 18.0);
    normalise(stutter, 0.0);
    // The flicker gate glides over a few milliseconds: a hard switch would click.
    const double glide = 1.0 - std::exp(-1.0 / (0.004 * kRate));
    double gate = 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeAt(i);
        gate += glide * ((stutter[i] > -0.2 ? 1.0 : 0.3) - gate);
        out[i] *= hit(t, 0.005, 0.5) * gate;
    }
    GrainSettings g;
    g.maxLength = 0.001;
    Buf sparks = grains(
        n, rng, [](double t) { return 150.0 * std::exp(-t / 0.25); }, g);
    mixInto(out, filterFixed(sparks, FilterType::HighPass, 2500.0), 0.25);
    Buf thump = sweepSine(
        n, [](double t) { return 45.0 + 60.0 * std::exp(-t / 0.03); }, 0.25);
    shape(thump, [](double t) { return hit(t, 0.002, 0.1); });
    mixInto(out, thump, 0.6);
    saturate(out, 1.5);
    removeDc(out);
    fadeEdges(out, 0.0003, 0.3);
    normalise(out, -3.0);
    return out;
}

Buf vortexShock() {
    // A lightning bolt: a ripple of cracks inside a few tens of milliseconds, then a short thunder roll.
    Rng rng(211);
    const double length = 0.7;
    const std::size_t n = samplesFor(length);
    Buf out(n, 0.0);
    const double at[4] = {0.0, 0.012, 0.027, 0.05};
    const double gain[4] = {1.0, 0.7, 0.8, 0.45};
    for (int k = 0; k < 4; ++k) {
        Buf crack = filterFixed(whiteNoise(n, rng), FilterType::HighPass, 1500.0);
        shape(crack, [](double t) { return std::exp(-t / 0.006); });
        mixInto(out, crack, gain[k], samplesFor(at[k]));
    }
    Buf thunder = filter(brownNoise(n, rng), FilterType::LowPass,
                         [](double t) { return 200.0 + 1500.0 * std::exp(-t / 0.08); });
    normalise(thunder, 0.0);
    shape(thunder, [](double t) { return hit(t, 0.01, 0.2); });
    mixInto(out, thunder, 0.8);
    GrainSettings g;
    g.maxLength = 0.0008;
    Buf sizzle = grains(
        n, rng, [](double t) { return 1500.0 * std::exp(-t / 0.06); }, g);
    mixInto(out, filterFixed(sizzle, FilterType::HighPass, 3000.0), 0.4);
    saturate(out, 1.8);
    mixInto(out, reverb(out, 0.78, 0.4), 0.2);
    removeDc(out);
    fadeEdges(out, 0.0002, 0.15);
    normalise(out, -3.0);
    return out;
}

// Loops use only periodic modulation whose period divides the loop length, and makeLoop folds the
// noise seam, so the clip runs forever without a tick at the join.

Buf laserBeamLoop() {
    // A hot, steady buzz: two slightly detuned saws and their octave, trembling at 20 Hz, over a hiss.
    const double loop = 1.5;
    Rng rng(301);
    const std::size_t n = samplesFor(loop + kLoopOverlap);
    Buf out = sweepSaw(n, [](double) { return 110.0; });
    mixInto(out,
            sweepSaw(
                n, [](double) { return 110.0 + 2.0 / 3.0; }, 0.37),
            0.8);
    mixInto(out, sweepSine(n, [](double) { return 220.0; }), 0.5);
    out = filterFixed(out, FilterType::LowPass, 2600.0, 1.2);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeAt(i);
        out[i] *= 0.8 + 0.2 * std::sin(kTwoPi * 20.0 * t);
    }
    Buf hiss = filterFixed(whiteNoise(n, rng), FilterType::BandPass, 4500.0, 0.8);
    mixInto(out, hiss, 0.25);
    saturate(out, 1.8);
    Buf looped = makeLoop(out, loop);
    subtractMean(looped);
    normalise(looped, -9.0);
    return looped;
}

Buf freezeRayLoop() {
    // Cold: airy high hiss with glassy partials that shimmer in and out.
    const double loop = 2.0;
    Rng rng(302);
    const std::size_t n = samplesFor(loop + kLoopOverlap);
    Buf out = filterFixed(whiteNoise(n, rng), FilterType::HighPass, 5000.0);
    out = filterFixed(out, FilterType::LowPass, 13000.0);
    Buf breath = filterFixed(whiteNoise(n, rng), FilterType::BandPass, 7500.0, 3.0);
    mixInto(out, breath, 1.2);
    const double partials[6] = {2093.0, 2637.0, 3136.0, 4186.0, 5274.0, 6272.0};
    const double rate[6] = {0.5, 1.0, 1.5, 2.5, 3.0, 2.0};  // whole cycles in the loop
    for (int k = 0; k < 6; ++k) {
        const double f = partials[k];
        const double r = rate[k];
        const double offset = 0.17 * k;
        Buf p = sweepSine(
            n, [f](double) { return f; }, rng.uniform());
        shape(p, [r, offset](double t) {
            return std::pow(0.5 + 0.5 * std::sin(kTwoPi * (r * t + offset)), 3.0);
        });
        mixInto(out, p, 0.12);
    }
    GrainSettings g;
    g.ringFreqLo = 6000.0;
    g.ringFreqHi = 11000.0;
    g.minLength = 0.002;
    g.maxLength = 0.01;
    g.maxGain = 0.6;
    Buf sparkle = grains(
        n, rng, [](double) { return 30.0; }, g);
    mixInto(out, sparkle, 0.3);
    Buf looped = makeLoop(out, loop);
    subtractMean(looped);
    normalise(looped, -9.0);
    return looped;
}

Buf freezeImpactLoop() {
    // Ice forming and cracking where the ray lands: ringing glassy ticks over a low crunch.
    const double loop = 1.5;
    Rng rng(303);
    const std::size_t n = samplesFor(loop + kLoopOverlap);
    GrainSettings ice;
    ice.ringFreqLo = 2200.0;
    ice.ringFreqHi = 7500.0;
    ice.minLength = 0.003;
    ice.maxLength = 0.02;
    ice.minGain = 0.2;
    Buf out = grains(
        n, rng, [](double) { return 28.0; }, ice);
    GrainSettings crunch;
    crunch.minLength = 0.0008;
    crunch.maxLength = 0.004;
    Buf grit = grains(
        n, rng, [](double) { return 140.0; }, crunch);
    grit = filterFixed(grit, FilterType::BandPass, 1400.0, 0.7);
    mixInto(out, grit, 0.6);
    Buf hiss = filterFixed(whiteNoise(n, rng), FilterType::HighPass, 6000.0);
    mixInto(out, hiss, 0.08);
    Buf looped = makeLoop(out, loop);
    removeDc(looped);
    subtractMean(looped);
    normalise(looped, -7.0);
    return looped;
}

Buf fighterEngineLoop() {
    // A small craft's drive: a low hum with a turbine whine and the breath of exhaust.
    const double loop = 1.5;
    Rng rng(304);
    const std::size_t n = samplesFor(loop + kLoopOverlap);
    Buf hum = sweepSaw(n, [](double) { return 82.0; });
    mixInto(hum,
            sweepSaw(
                n, [](double) { return 82.0 + 2.0 / 3.0; }, 0.5),
            0.7);
    hum = filterFixed(hum, FilterType::LowPass, 700.0, 1.0);
    Buf whine = sweepSine(n, [](double t) { return 1640.0 + 6.0 * std::sin(kTwoPi * (2.0 / 1.5) * t); });
    mixInto(hum, whine, 0.12);
    Buf exhaust = filterFixed(whiteNoise(n, rng), FilterType::BandPass, 900.0, 0.7);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeAt(i);
        exhaust[i] *= 0.7 + 0.3 * std::sin(kTwoPi * (4.0 / 1.5) * t);
    }
    mixInto(hum, exhaust, 0.5);
    saturate(hum, 1.3);
    Buf looped = makeLoop(hum, loop);
    subtractMean(looped);
    normalise(looped, -12.0);
    return looped;
}

Buf vortexLoop() {
    // A storm cell: wind whirling round (its band sweeping up and down), thunder underneath, static on top.
    const double loop = 2.0;
    Rng rng(305);
    const std::size_t n = samplesFor(loop + kLoopOverlap);
    Buf wind = filter(
        whiteNoise(n, rng), FilterType::BandPass,
        [](double t) {
            return 700.0 + 450.0 * std::sin(kTwoPi * 0.5 * t) + 200.0 * std::sin(kTwoPi * 1.5 * t + 1.0);
        },
        2.5);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeAt(i);
        wind[i] *= 0.75 + 0.25 * std::sin(kTwoPi * 1.0 * t + 0.4);
    }
    Buf rumble = filterFixed(brownNoise(n, rng), FilterType::LowPass, 90.0, 1.0);
    normalise(rumble, 0.0);
    mixInto(wind, rumble, 0.5);
    Buf buzz = sweepSaw(n, [](double) { return 50.0; });
    buzz = filterFixed(buzz, FilterType::BandPass, 300.0, 1.5);
    mixInto(wind, buzz, 0.15);
    GrainSettings g;
    g.maxLength = 0.0008;
    Buf stat = grains(
        n, rng, [](double t) { return 40.0 + 30.0 * std::sin(kTwoPi * 1.0 * t); }, g);
    mixInto(wind, filterFixed(stat, FilterType::HighPass, 3000.0), 0.3);
    Buf looped = makeLoop(wind, loop);
    subtractMean(looped);
    normalise(looped, -8.0);
    return looped;
}

Buf apocalypseCharge() {
    // An endlessly rising tone (octave-spaced partials gliding up under a fixed bell of loudness), so the
    // charge climbs for as long as it is looped. A pulsing rumble grows beneath it.
    const double loop = 3.0;
    Rng rng(306);
    const std::size_t n = samplesFor(loop + kLoopOverlap);
    Buf out(n, 0.0);
    const int voices = 7;
    const double lowest = 40.0;
    for (int k = 0; k < voices; ++k) {
        double phase = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = timeAt(i);
            double pos = k + t / loop;  // octaves above the lowest
            pos = std::fmod(pos, static_cast<double>(voices));
            const double f = lowest * std::pow(2.0, pos);
            const double x = pos / voices;
            const double level = std::pow(std::sin(kPi * x), 2.0);
            out[i] += level * (std::sin(kTwoPi * phase) + 0.3 * std::sin(2.0 * kTwoPi * phase));
            phase += f / kRate;
            phase -= std::floor(phase);
        }
    }
    Buf rumble = filterFixed(brownNoise(n, rng), FilterType::LowPass, 120.0, 1.0);
    normalise(rumble, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeAt(i);
        rumble[i] *= 0.6 + 0.4 * std::sin(kTwoPi * (6.0 / loop) * t);
    }
    mixInto(out, rumble, 1.2);
    Buf air = filterFixed(whiteNoise(n, rng), FilterType::BandPass, 3000.0, 0.6);
    mixInto(out, air, 0.15);
    saturate(out, 1.4);
    Buf looped = makeLoop(out, loop);
    subtractMean(looped);
    normalise(looped, -6.0);
    return looped;
}

// ---------------------------------------------------------------------------------------------------
// Recipes: balls, presents and the voxel asteroid
// ---------------------------------------------------------------------------------------------------

// A rubber ball landing hard: a low thump under a short pitch-dropping "boing" and a soft slap.
Buf ballBounce() {
    Rng rng(141);
    const std::size_t n = samplesFor(0.32);
    Buf boing = sweepSine(
        n, [](double t) { return 170.0 + 260.0 * std::exp(-t / 0.025) + 12.0 * std::sin(t * 90.0); });
    shape(boing, [](double t) { return hit(t, 0.001, 0.08); });
    Buf thump = sweepSine(
        n, [](double t) { return 70.0 + 60.0 * std::exp(-t / 0.015); }, 0.25);
    shape(thump, [](double t) { return hit(t, 0.001, 0.06); });
    Buf slap = filterFixed(whiteNoise(n, rng), FilterType::BandPass, 1400.0, 0.9);
    shape(slap, [](double t) { return std::exp(-t / 0.006); });
    Buf out = boing;
    mixInto(out, thump, 0.9);
    mixInto(out, slap, 0.5);
    saturate(out, 1.4);
    removeDc(out);
    fadeEdges(out, 0.0002, 0.1);
    normalise(out, -7.0);
    return out;
}

// The throw: a short airy swoosh rising in pitch as the ball leaves the hand.
Buf ballThrow() {
    Rng rng(142);
    const double length = 0.35;
    const std::size_t n = samplesFor(length);
    Buf air = filter(
        whiteNoise(n, rng), FilterType::BandPass, [](double t) { return 500.0 + 2600.0 * t / 0.35; }, 1.2);
    shape(air, [](double t) { return bell(t, 0.35, 0.12); });
    Buf pop = sweepSine(n, [](double t) { return 240.0 + 200.0 * std::exp(-t / 0.01); });
    shape(pop, [](double t) { return hit(t, 0.001, 0.02); });
    Buf out = air;
    mixInto(out, pop, 0.35);
    removeDc(out);
    fadeEdges(out, 0.002, 0.08);
    normalise(out, -9.0);
    return out;
}

// A present bursting open: a paper pop and a bright rising arpeggio of bells with a shimmer.
Buf presentOpen() {
    Rng rng(143);
    const double length = 1.2;
    const std::size_t n = samplesFor(length);
    Buf out(n, 0.0);
    Buf pop = filterFixed(whiteNoise(n, rng), FilterType::BandPass, 900.0, 0.7);
    shape(pop, [](double t) { return hit(t, 0.0005, 0.02); });
    mixInto(out, pop, 0.9);
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    double at = 0.03;
    for (double f : notes) {
        const std::size_t m = n - samplesFor(at);
        Buf bellTone = sweepSine(m, [f](double) { return f; });
        Buf partial = sweepSine(m, [f](double) { return f * 2.76; });
        mixInto(bellTone, partial, 0.25);
        shape(bellTone, [](double t) { return hit(t, 0.002, 0.35); });
        mixInto(out, bellTone, 0.35, samplesFor(at));
        at += 0.06;
    }
    GrainSettings g;
    g.maxLength = 0.002;
    Buf shimmer = grains(
        n, rng, [](double t) { return 160.0 * std::exp(-t / 0.4); }, g);
    mixInto(out, filterFixed(shimmer, FilterType::HighPass, 5000.0), 0.25);
    mixInto(out, reverb(out, 0.8, 0.4), 0.25);
    removeDc(out);
    fadeEdges(out, 0.0002, 0.4);
    normalise(out, -6.0);
    return out;
}

// Rock chipped off the voxel asteroid: a dry crack with a little gravel.
Buf rockChip() {
    Buf b = rockThud(144, 520.0, 140.0, 0.0);
    normalise(b, -7.0);
    return b;
}

// ---------------------------------------------------------------------------------------------------
// 5b. Recipes: attacker ships
// ---------------------------------------------------------------------------------------------------

Buf ufoWarpIn() {
    // Space tearing open: an airy sweep rushing down, a wobbling tone that settles into a hover hum.
    Rng rng(401);
    const double length = 1.2;
    const std::size_t n = samplesFor(length);
    Buf rush = filter(
        whiteNoise(n, rng), FilterType::BandPass,
        [](double t) { return 300.0 + 6000.0 * std::exp(-t / 0.25); }, 1.4);
    shape(rush, [&](double t) { return hit(t, 0.01, 0.3); });
    auto pitch = [](double t) {
        return (180.0 + 900.0 * std::exp(-t / 0.18)) * (1.0 + 0.04 * std::sin(kTwoPi * 9.0 * t));
    };
    Buf tone = sweepSine(n, pitch);
    mixInto(tone, sweepSine(n, [&](double t) { return pitch(t) * 1.5; }), 0.35);
    shape(tone, [&](double t) { return std::min(1.0, t / 0.02) * bell(t, length, 0.35); });
    Buf out = rush;
    mixInto(out, tone, 0.7);
    Buf thump = sweepSine(
        n, [](double t) { return 45.0 + 60.0 * std::exp(-t / 0.04); }, 0.25);
    shape(thump, [](double t) { return hit(t, 0.003, 0.12); });
    mixInto(out, thump, 0.6);
    removeDc(out);
    fadeEdges(out, 0.002, 0.3);
    normalise(out, -5.0);
    return out;
}

Buf shipWarpOut() {
    // Gone in a blink: a tone whipping upwards through a closing filter, and a last zip of air.
    Rng rng(402);
    const double length = 0.9;
    const std::size_t n = samplesFor(length);
    auto pitch = [](double t) { return 160.0 * std::pow(20.0, std::min(1.0, t / 0.45)); };
    Buf tone = sweepSaw(n, pitch);
    tone = filter(
        tone, FilterType::LowPass, [&](double t) { return pitch(t) * 3.0 + 400.0; }, 1.2);
    shape(tone, [](double t) { return std::min(1.0, t / 0.05) * std::exp(-std::max(0.0, t - 0.4) / 0.08); });
    Buf zip = filter(
        whiteNoise(n, rng), FilterType::BandPass, [](double t) { return 800.0 + 9000.0 * t; }, 2.0);
    shape(zip, [&](double t) { return bell(t, length, 0.45) * 0.8; });
    Buf out = tone;
    mixInto(out, zip, 0.6);
    removeDc(out);
    fadeEdges(out, 0.003, 0.2);
    normalise(out, -6.0);
    return out;
}

Buf ufoBeam() {
    // The saucer's strike: a warbling ray that drops in pitch, over a crackle of discharge.
    Rng rng(403);
    const double length = 0.9;
    const std::size_t n = samplesFor(length);
    auto pitch = [](double t) {
        return (300.0 + 1100.0 * std::exp(-t / 0.2)) * (1.0 + 0.12 * std::sin(kTwoPi * 14.0 * t));
    };
    Buf ray = sweepSaw(n, pitch);
    mixInto(ray,
            sweepSaw(
                n, [&](double t) { return pitch(t) * 1.01; }, 0.4),
            0.7);
    ray = filter(
        ray, FilterType::LowPass, [&](double t) { return 2.0 * pitch(t) + 900.0; }, 1.6);
    shape(ray, [](double t) { return hit(t, 0.004, 0.3); });
    GrainSettings g;
    g.maxLength = 0.002;
    Buf crackle = grains(
        n, rng, [](double t) { return 260.0 * std::exp(-t / 0.35); }, g);
    mixInto(ray, filterFixed(crackle, FilterType::HighPass, 2500.0), 0.4);
    saturate(ray, 1.6);
    removeDc(ray);
    fadeEdges(ray, 0.001, 0.25);
    normalise(ray, -4.0);
    return ray;
}

Buf planetKillerCharge() {
    // The charge of the planet killer, as long as its beam: a drone climbing two octaves while its pulse
    // quickens, a roar building underneath and a searing top that opens out at the end.
    Rng rng(404);
    const double length = 8.5;
    const std::size_t n = samplesFor(length);
    auto pitch = [&](double t) { return 45.0 * std::pow(4.0, t / length); };
    Buf drone = sweepSaw(n, pitch);
    mixInto(drone,
            sweepSaw(
                n, [&](double t) { return pitch(t) * 1.005; }, 0.3),
            0.8);
    mixInto(drone,
            sweepSaw(
                n, [&](double t) { return pitch(t) * 2.0; }, 0.6),
            0.4);
    drone = filter(
        drone, FilterType::LowPass, [&](double t) { return 300.0 + 2600.0 * t / length; }, 1.3);
    Buf pulse = sweepSine(n, [&](double t) { return 2.0 + 10.0 * t / length; });
    for (std::size_t i = 0; i < n; ++i)
        drone[i] *= 0.7 + 0.3 * pulse[i];
    Buf roar = filterFixed(brownNoise(n, rng), FilterType::LowPass, 200.0, 0.9);
    normalise(roar, 0.0);
    mixInto(drone, roar, 0.7);
    Buf sear = filter(
        whiteNoise(n, rng), FilterType::BandPass, [&](double t) { return 1500.0 + 4000.0 * t / length; },
        1.0);
    shape(sear, [&](double t) { return std::pow(t / length, 2.0); });
    mixInto(drone, sear, 0.5);
    shape(drone, [&](double t) { return std::min(1.0, t / 0.3) * (0.45 + 0.55 * t / length); });
    saturate(drone, 1.7);
    removeDc(drone);
    fadeEdges(drone, 0.01, 0.6);
    normalise(drone, -3.0);
    return drone;
}

Buf orbitalCannonLoop() {
    // A steady high beam: a whine with its fifth, a buzz and the hiss of the rock it cuts. The cannon plays
    // it at twice the slow-motion pitch, so it is made an octave low.
    const double loop = 2.0;
    Rng rng(405);
    const std::size_t n = samplesFor(loop + kLoopOverlap);
    Buf out = sweepSine(n, [](double) { return 440.0; });
    mixInto(out, sweepSine(n, [](double) { return 660.0; }), 0.4);
    mixInto(out,
            sweepSaw(
                n, [](double) { return 55.0; }, 0.37),
            0.3);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeAt(i);
        out[i] *= 0.75 + 0.25 * std::sin(kTwoPi * 16.0 * t);
    }
    Buf hiss = filterFixed(whiteNoise(n, rng), FilterType::BandPass, 2600.0, 0.9);
    mixInto(out, hiss, 0.3);
    saturate(out, 1.5);
    Buf looped = makeLoop(out, loop);
    subtractMean(looped);
    normalise(looped, -10.0);
    return looped;
}

// ---------------------------------------------------------------------------------------------------
// 6. Recipes: interface (kept well below the game: these play over everything)
// ---------------------------------------------------------------------------------------------------

Buf uiClick() {
    Rng rng(401);
    const std::size_t n = samplesFor(0.05);
    Buf out = sweepSine(n, [](double t) { return 1900.0 - 300.0 * t / 0.05; });
    shape(out, [](double t) { return hit(t, 0.0008, 0.008); });
    Buf tick = filterFixed(whiteNoise(n, rng), FilterType::BandPass, 3500.0, 1.5);
    shape(tick, [](double t) { return std::exp(-t / 0.0015); });
    mixInto(out, tick, 0.6);
    removeDc(out);
    fadeEdges(out, 0.0005, 0.015);
    normalise(out, -16.0);
    return out;
}

Buf uiBack() {
    // Two soft ticks falling in pitch: "close".
    Rng rng(402);
    const std::size_t n = samplesFor(0.08);
    Buf out(n, 0.0);
    const double freq[2] = {1500.0, 1000.0};
    const double gain[2] = {0.8, 1.0};
    const double at[2] = {0.0, 0.03};
    for (int k = 0; k < 2; ++k) {
        const std::size_t m = samplesFor(0.045);
        const double f = freq[k];
        Buf tone = sweepSine(m, [f](double) { return f; });
        shape(tone, [](double t) { return hit(t, 0.0008, 0.009); });
        Buf tick = filterFixed(whiteNoise(m, rng), FilterType::BandPass, 2800.0, 1.5);
        shape(tick, [](double t) { return std::exp(-t / 0.0012); });
        mixInto(tone, tick, 0.4);
        fadeEdges(tone, 0.0005, 0.01);
        mixInto(out, tone, gain[k], samplesFor(at[k]));
    }
    removeDc(out);
    fadeEdges(out, 0.0005, 0.01);
    normalise(out, -17.0);
    return out;
}

Buf uiTransitionWhoosh() {
    Rng rng(403);
    const double length = 0.6;
    const std::size_t n = samplesFor(length);
    Buf out = filter(
        whiteNoise(n, rng), FilterType::BandPass,
        [&](double t) { return 300.0 + 2600.0 * bell(t, length, 0.45); }, 1.4);
    mixInto(out,
            filter(whiteNoise(n, rng), FilterType::LowPass,
                   [&](double t) { return 200.0 + 900.0 * bell(t, length, 0.45); }),
            0.3);
    shape(out, [&](double t) { return bell(t, length, 0.45); });
    removeDc(out);
    fadeEdges(out, 0.005, 0.02);
    normalise(out, -14.0);
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Creatures
// ---------------------------------------------------------------------------------------------------

Buf wormCall() {
    // A vast throat in the void: a low, wavering saw growl pushed through two shifting vowel formants,
    // a breathy rasp over it and a slow swell and fall.
    Rng rng(601);
    const double length = 2.6;
    const std::size_t n = samplesFor(length);
    auto pitch = [](double t) {
        return 62.0 + 22.0 * std::sin(kPi * std::min(t / 1.6, 1.0)) + 3.0 * std::sin(kTwoPi * 5.5 * t);
    };
    Buf voice = sweepSaw(n, pitch);
    mixInto(voice,
            sweepSaw(
                n, [&](double t) { return pitch(t) * 1.007; }, 0.3),
            0.8);
    Buf low = filter(
        voice, FilterType::BandPass, [](double t) { return 320.0 + 260.0 * std::sin(kPi * t / 2.6); }, 3.0);
    Buf high = filter(
        voice, FilterType::BandPass, [](double t) { return 900.0 - 300.0 * (t / 2.6); }, 4.0);
    Buf out = filterFixed(voice, FilterType::LowPass, 260.0);
    mixInto(out, low, 1.6);
    mixInto(out, high, 0.7);
    Buf rasp = filter(
        whiteNoise(n, rng), FilterType::BandPass,
        [](double t) { return 700.0 + 500.0 * std::sin(kPi * t / 2.6); }, 1.5);
    normalise(rasp, -6.0);
    shape(rasp, [](double t) { return 0.5 + 0.5 * std::sin(kTwoPi * 11.0 * t); });
    mixInto(out, rasp, 0.35);
    shape(out, [](double t) { return bell(t, 2.6, 0.7); });
    saturate(out, 2.2);
    mixInto(out, reverb(filterFixed(out, FilterType::HighPass, 200.0), 0.86, 0.5), 0.3);
    removeDc(out);
    fadeEdges(out, 0.02, 0.5);
    normalise(out, -3.0);
    return out;
}

Buf wormBite() {
    // Jaws closing on rock: a hard snap, a grinding crunch of grit and a low thud under it.
    Rng rng(602);
    const double length = 0.55;
    const std::size_t n = samplesFor(length);
    Buf out(n, 0.0);
    Buf snap = filterFixed(whiteNoise(n, rng), FilterType::BandPass, 2200.0, 1.2);
    shape(snap, [](double t) { return std::exp(-t / 0.008); });
    mixInto(out, snap, 1.0);
    GrainSettings g;
    g.minLength = 0.001;
    g.maxLength = 0.006;
    g.ringFreqLo = 300.0;
    g.ringFreqHi = 1400.0;
    Buf crunch = grains(
        n, rng, [](double t) { return t < 0.02 ? 0.0 : 600.0 * std::exp(-(t - 0.02) / 0.12); }, g);
    mixInto(out, filterFixed(crunch, FilterType::LowPass, 5000.0), 0.8);
    Buf thud = sweepSine(
        n, [](double t) { return 55.0 + 70.0 * std::exp(-t / 0.03); }, 0.25);
    shape(thud, [](double t) { return hit(t, 0.002, 0.09); });
    mixInto(out, thud, 0.9);
    saturate(out, 1.6);
    removeDc(out);
    fadeEdges(out, 0.0002, 0.15);
    normalise(out, -4.0);
    return out;
}

Buf wormSegmentCut() {
    // A segment burst by a shield: an electric crack, then a wet splatter and a sizzle.
    Rng rng(603);
    const double length = 0.9;
    const std::size_t n = samplesFor(length);
    Buf out(n, 0.0);
    Buf crack = filterFixed(whiteNoise(n, rng), FilterType::HighPass, 1800.0);
    shape(crack, [](double t) { return std::exp(-t / 0.01); });
    mixInto(out, crack, 0.9);
    Buf splat = filter(
        brownNoise(n, rng), FilterType::LowPass,
        [](double t) { return 300.0 + 2500.0 * std::exp(-t / 0.05); }, 1.2);
    normalise(splat, 0.0);
    shape(splat, [](double t) { return hit(t, 0.004, 0.12); });
    mixInto(out, splat, 0.9);
    GrainSettings g;
    g.maxLength = 0.002;
    g.ringFreqLo = 600.0;
    g.ringFreqHi = 2000.0;
    Buf drops = grains(
        n, rng, [](double t) { return 90.0 * std::exp(-t / 0.3); }, g);
    mixInto(out, drops, 0.45);
    Buf sizzle = filterFixed(whiteNoise(n, rng), FilterType::HighPass, 4000.0);
    shape(sizzle, [](double t) { return 0.12 * hit(t, 0.05, 0.35); });
    mixInto(out, sizzle, 1.0);
    removeDc(out);
    fadeEdges(out, 0.0002, 0.3);
    normalise(out, -4.0);
    return out;
}

Buf tentaclePortal() {
    // A rift tearing open: a deep swell rising in pitch, a shimmering ring of FM voices turning round it
    // and air rushing in.
    Rng rng(604);
    const double length = 2.4;
    const std::size_t n = samplesFor(length);
    Buf out(n, 0.0);
    double phase = 0.0, mod = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeAt(i);
        const double f = 90.0 + 140.0 * (1.0 - std::exp(-t / 0.9));
        const double index = 2.5 + 1.5 * std::sin(kTwoPi * 1.5 * t);
        out[i] = std::sin(kTwoPi * phase + index * std::sin(kTwoPi * mod));
        phase += f / kRate;
        mod += f * 1.5 / kRate;
        phase -= std::floor(phase);
        mod -= std::floor(mod);
    }
    Buf air = filter(
        whiteNoise(n, rng), FilterType::BandPass,
        [](double t) { return 400.0 + 2400.0 * std::min(t / 1.2, 1.0); }, 0.9);
    normalise(air, -4.0);
    shape(air, [](double t) { return 0.6 + 0.4 * std::sin(kTwoPi * 3.0 * t); });
    mixInto(out, air, 0.7);
    Buf sub = sweepSine(
        n, [](double t) { return 38.0 + 20.0 * t; }, 0.0);
    mixInto(out, sub, 0.5);
    shape(out, [](double t) { return bell(t, 2.4, 0.45); });
    mixInto(out, reverb(out, 0.85, 0.35), 0.35);
    removeDc(out);
    fadeEdges(out, 0.05, 0.6);
    normalise(out, -4.0);
    return out;
}

Buf tentacleRip() {
    // Rock torn out of the ground: a splitting crack, a rolling tearing crackle and a heavy groan.
    Rng rng(605);
    const double length = 1.3;
    const std::size_t n = samplesFor(length);
    Buf out(n, 0.0);
    Buf crack = filterFixed(whiteNoise(n, rng), FilterType::BandPass, 1500.0, 0.8);
    shape(crack, [](double t) { return std::exp(-t / 0.015); });
    mixInto(out, crack, 1.0);
    GrainSettings g;
    g.minLength = 0.001;
    g.maxLength = 0.01;
    g.ringFreqLo = 120.0;
    g.ringFreqHi = 900.0;
    Buf tear = grains(
        n, rng, [](double t) { return 400.0 * std::min(1.0, t / 0.04) * std::exp(-t / 0.4); }, g);
    mixInto(out, tear, 0.8);
    Buf groan = filter(
        brownNoise(n, rng), FilterType::LowPass, [](double t) { return 90.0 + 300.0 * std::exp(-t / 0.2); },
        1.4);
    normalise(groan, 0.0);
    shape(groan, [](double t) { return hit(t, 0.02, 0.45); });
    mixInto(out, groan, 1.0);
    saturate(out, 1.8);
    mixInto(out, reverb(filterFixed(out, FilterType::HighPass, 250.0), 0.8, 0.45), 0.2);
    removeDc(out);
    fadeEdges(out, 0.0003, 0.4);
    normalise(out, -3.0);
    return out;
}

Buf tentacleSlap() {
    // A heavy, wet arm slapping rock: a fleshy smack and a dull thump.
    Rng rng(606);
    const double length = 0.4;
    const std::size_t n = samplesFor(length);
    Buf out(n, 0.0);
    Buf smack = filterFixed(whiteNoise(n, rng), FilterType::BandPass, 900.0, 0.7);
    shape(smack, [](double t) { return hit(t, 0.001, 0.025); });
    mixInto(out, smack, 1.0);
    Buf thump = sweepSine(
        n, [](double t) { return 60.0 + 90.0 * std::exp(-t / 0.02); }, 0.25);
    shape(thump, [](double t) { return hit(t, 0.002, 0.07); });
    mixInto(out, thump, 0.9);
    Buf wet = filterFixed(whiteNoise(n, rng), FilterType::HighPass, 2500.0);
    shape(wet, [](double t) { return 0.25 * hit(t, 0.01, 0.06); });
    mixInto(out, wet, 1.0);
    removeDc(out);
    fadeEdges(out, 0.0002, 0.12);
    normalise(out, -6.0);
    return out;
}

// ---------------------------------------------------------------------------------------------------
// 7. The bank
// ---------------------------------------------------------------------------------------------------

// ---- The dragon family ----

Buf dragonFireLoop() {
    // Breathed fire: a roaring gust of broadband flame whose body swells and gutters, a low throat of
    // burning gas under it, and the snap and flutter of licking flames on top.
    const double loop = 2.0;
    Rng rng(701);
    const std::size_t n = samplesFor(loop + kLoopOverlap);
    Buf roar = filter(
        whiteNoise(n, rng), FilterType::LowPass,
        [](double t) {
            return 1500.0 + 700.0 * std::sin(kTwoPi * 0.5 * t) + 300.0 * std::sin(kTwoPi * 2.0 * t);
        },
        0.8);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeAt(i);
        // Gusts: the flame's loudness breathes at two slow rates and one quick flutter.
        roar[i] *= 0.7 + 0.18 * std::sin(kTwoPi * 1.0 * t + 0.3) + 0.12 * std::sin(kTwoPi * 7.5 * t);
    }
    Buf throat = filterFixed(brownNoise(n, rng), FilterType::LowPass, 140.0, 1.1);
    normalise(throat, 0.0);
    mixInto(roar, throat, 0.9);
    Buf body = filter(
        whiteNoise(n, rng), FilterType::BandPass,
        [](double t) { return 420.0 + 120.0 * std::sin(kTwoPi * 1.5 * t); }, 1.2);
    normalise(body, -2.0);
    mixInto(roar, body, 0.6);
    GrainSettings g;
    g.maxLength = 0.003;
    g.minGain = 0.2;
    Buf licks = grains(
        n, rng, [](double t) { return 70.0 + 40.0 * std::sin(kTwoPi * 1.0 * t + 1.2); }, g);
    mixInto(roar, filterFixed(licks, FilterType::BandPass, 2600.0, 0.9), 0.45);
    saturate(roar, 1.8);
    Buf looped = makeLoop(roar, loop);
    subtractMean(looped);
    normalise(looped, -9.0);
    return looped;
}

Buf dragonGrowl() {
    // A great beast's growl: a rough, slowly wavering throat tone rolled through shifting vowels, a
    // gravelly rattle, and a snort of breath at the end.
    Rng rng(702);
    const double length = 1.9;
    const std::size_t n = samplesFor(length);
    auto pitch = [](double t) {
        return 78.0 + 26.0 * std::sin(kPi * std::min(t / 1.2, 1.0)) - 12.0 * std::max(0.0, t - 1.2) +
               2.5 * std::sin(kTwoPi * 6.5 * t);
    };
    Buf voice = sweepSaw(n, pitch);
    mixInto(voice,
            sweepSaw(
                n, [&](double t) { return pitch(t) * 0.994; }, 0.4),
            0.8);
    // The rattle: the voice's loudness chopped at a ragged 30-odd Hz.
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeAt(i);
        voice[i] *= 0.6 + 0.4 * std::fabs(std::sin(kTwoPi * (31.0 + 6.0 * std::sin(kTwoPi * 0.9 * t)) * t));
    }
    Buf low = filter(
        voice, FilterType::BandPass, [](double t) { return 480.0 + 200.0 * std::sin(kPi * t / 1.9); }, 3.5);
    Buf high = filter(
        voice, FilterType::BandPass, [](double t) { return 1150.0 - 250.0 * (t / 1.9); }, 4.0);
    Buf out = filterFixed(voice, FilterType::LowPass, 320.0);
    mixInto(out, low, 1.4);
    mixInto(out, high, 0.5);
    Buf breath = filter(
        whiteNoise(n, rng), FilterType::BandPass,
        [](double t) { return 900.0 + 400.0 * std::sin(kPi * t / 1.9); }, 1.2);
    normalise(breath, -8.0);
    mixInto(out, breath, 0.4);
    shape(out, [](double t) { return bell(t, 1.9, 0.45); });
    Buf snort = filterFixed(whiteNoise(n, rng), FilterType::BandPass, 1400.0, 0.9);
    shape(snort, [](double t) { return t < 1.55 ? 0.0 : hit(t - 1.55, 0.01, 0.09); });
    normalise(snort, -4.0);
    mixInto(out, snort, 0.5);
    saturate(out, 2.4);
    mixInto(out, reverb(filterFixed(out, FilterType::HighPass, 200.0), 0.8, 0.5), 0.2);
    removeDc(out);
    fadeEdges(out, 0.01, 0.3);
    normalise(out, -3.0);
    return out;
}

Buf celestialBlow() {
    // A giant fist on a world: a deep, slow blow far below an explosion's boom, a thick cushion of air
    // pushed ahead of it, a shimmering choir-like ring that the figure leaves in the air, and a long
    // rolling rumble.
    Blast p;
    p.length = 3.2;
    p.boomFrom = 62.0;
    p.boomTo = 24.0;
    p.boomGlide = 0.2;
    p.boomTau = 0.7;
    p.rumbleTau = 1.1;
    p.rumbleCutoff = 110.0;
    p.rumbleGain = 0.9;
    p.blastGain = 0.3;
    p.blastTau = 0.25;
    p.transientGain = 0.6;
    p.crackleTau = 0.9;
    p.crackleRate = 70.0;
    p.crackleGain = 0.25;
    p.reverbMix = 0.3;
    p.drive = 2.8;
    Buf out = renderBlast(p, 703);
    const std::size_t n = out.size();
    Rng rng(704);
    // The push of air ahead of the blow: a swelling low whoosh in the first tenth of a second.
    Buf push = filter(
        whiteNoise(n, rng), FilterType::LowPass, [](double t) { return 200.0 + 1500.0 * std::exp(-t / 0.1); },
        0.7);
    shape(push, [](double t) { return hit(t, 0.03, 0.15); });
    normalise(push, -6.0);
    mixInto(out, push, 0.7);
    // The ring: a cluster of pure tones a fifth and an octave apart, slowly beating.
    Buf ring(n, 0.0);
    for (double f : {220.0, 330.0, 440.0, 441.5, 660.0})
        mixInto(ring, sweepSine(n, [f](double) { return f; }), 0.2);
    shape(ring, [](double t) { return hit(t, 0.08, 1.0); });
    mixInto(out, reverb(ring, 0.88, 0.35), 0.18);
    removeDc(out);
    fadeEdges(out, 0.0003, 1.0);
    normalise(out, -1.0);
    return out;
}

struct Entry {
    const char* name;
    Buf (*make)();
};

Buf rockThud1() {
    return rockThud(501, 95.0, 55.0, 0.0);
}
Buf rockThud2() {
    return rockThud(502, 78.0, 46.0, 0.09);
}

const Entry kBank[] = {
    {"ui_click", uiClick},
    {"ui_back", uiBack},
    {"ui_transition_whoosh", uiTransitionWhoosh},
    {"explosion_small", explosionSmall},
    {"explosion_medium", explosionMedium},
    {"explosion_large", explosionLarge},
    {"asteroid_impact", asteroidImpact},
    {"nuke_launch", nukeLaunch},
    {"nuke_explosion", nukeExplosion},
    {"fighter_engine_loop", fighterEngineLoop},
    {"fighter_laser_shot", fighterLaserShot},
    {"laser_blast_shot", laserBlastShot},
    {"laser_blast_hit", laserBlastHit},
    {"antimatter_launch", antimatterLaunch},
    {"antimatter_impact", antimatterImpact},
    {"antimatter_explosion", antimatterExplosion},
    {"railgun_fire", railgunFire},
    {"railgun_impact", railgunImpact},
    {"meteor_whoosh", meteorWhoosh},
    {"meteor_impact", meteorImpact},
    {"laser_beam_loop", laserBeamLoop},
    {"freeze_ray_loop", freezeRayLoop},
    {"freeze_impact_loop", freezeImpactLoop},
    {"gauss_charge", gaussCharge},
    {"gauss_shot", gaussShot},
    {"vortex_loop", vortexLoop},
    {"vortex_shock", vortexShock},
    {"debris_rock_thud_1", rockThud1},
    {"debris_rock_thud_2", rockThud2},
    {"debris_metal_clank", metalClank},
    {"shield_hit", shieldHit},
    {"shield_down", shieldDown},
    {"shield_up", shieldUp},
    {"power_source_destroyed", powerSourceDestroyed},
    {"planet_destroyed", planetDestroyed},
    {"apocalypse_charge_loop", apocalypseCharge},
    {"apocalypse_blast", apocalypseBlast},
    {"ufo_warp_in", ufoWarpIn},
    {"ship_warp_out", shipWarpOut},
    {"ufo_beam", ufoBeam},
    {"planet_killer_charge", planetKillerCharge},
    {"orbital_cannon_loop", orbitalCannonLoop},
    {"worm_call", wormCall},
    {"worm_bite", wormBite},
    {"worm_segment_cut", wormSegmentCut},
    {"tentacle_portal", tentaclePortal},
    {"tentacle_rip", tentacleRip},
    {"tentacle_slap", tentacleSlap},
    {"ball_bounce", ballBounce},
    {"ball_throw", ballThrow},
    {"present_open", presentOpen},
    {"rock_chip", rockChip},
    {"dragon_fire_loop", dragonFireLoop},
    {"dragon_growl", dragonGrowl},
    {"celestial_blow", celestialBlow},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (const Entry& e : kBank) {
        const Buf b = e.make();
        writeWav(dir + "/" + e.name + ".wav", b);
        std::printf("%-24s %6.3f s\n", e.name, static_cast<double>(b.size()) / kRate);
    }
    return 0;
}
