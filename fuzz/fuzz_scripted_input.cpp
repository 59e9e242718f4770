// The runner's scripted input (--input FILE) on arbitrary bytes, read from a file through the same
// reader the runner uses. An accepted script is in frame order, every event inside the ranges the
// runner feeds into Input, and feeding it never fails; a refused one says why in a short message
// and loads nothing.
#include <SDL_scancode.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wb::Log::setEcho(false);
    wb::Screen::setSize(320, 200);
    const std::string path = wb::fuzz::scratchFolder("input") + "/script.json";
    wb::fuzz::writeFile(path, data, size);

    wb::ScriptedInput script;
    script.setEvents({wb::ScriptedEvent{}});
    std::string error;
    if (!script.load(path, error)) {
        // Text from the file is cut, so a message stays one readable line.
        if (error.empty() || error.size() > path.size() * 2 + 160 || script.events().size() != 1)
            std::abort();
        for (const char c : error)
            if (static_cast<unsigned char>(c) < 0x20) std::abort();
        return 0;
    }
    int lastFrame = 0;
    for (const wb::ScriptedEvent& e : script.events()) {
        if (e.frame < lastFrame || e.finger < 0 || e.finger > 31) std::abort();
        if (!std::isfinite(e.x) || !std::isfinite(e.y)) std::abort();
        if (e.type != "down" && e.type != "move" && e.type != "up" && e.type != "wheel" && e.type != "key")
            std::abort();
        if (e.type == "key" && !(e.x >= 0 && e.x < static_cast<double>(SDL_NUM_SCANCODES))) std::abort();
        lastFrame = e.frame;
    }
    wb::Input::reset();
    for (int frame = 0; frame < 4; ++frame) {
        wb::Input::newFrame();
        script.feedUpTo(frame);
    }
    wb::Input::newFrame();
    script.feedUpTo(lastFrame);
    return 0;
}
