/* The stb image reader, PNG writer and Vorbis decoder for the browser build. On the desktop they come compiled in
 * Debian's libstb; emscripten links them from here. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
/* The Ogg Vorbis decoder of the sound clips: the whole file, not its header only. */
#include <stb_vorbis.h>
