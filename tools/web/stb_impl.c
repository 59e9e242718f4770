/* The stb image reader and PNG writer for the browser build. On the desktop they come compiled in
 * Debian's libstb; emscripten links them from here. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
