// Puts VTK's parallel tools on their sequential backend. A file of its own: VTK 9.1's vtkSMPTools.h
// does not build as C++20, so this one is compiled as C++17 (see bench/CMakeLists.txt).
#ifdef WB_HAVE_VTK
#include <vtkSMPTools.h>

/// Selects the sequential backend; returns the backend in use.
const char* useSequentialVtk() {
    vtkSMPTools::SetBackend("Sequential");
    return vtkSMPTools::GetBackend();
}
#endif
