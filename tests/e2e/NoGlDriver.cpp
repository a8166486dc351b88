// Stands in for a GLX driver that a machine without Mesa lacks: the vendor-neutral GL library
// loads it and finds no driver entry point in it.
extern "C" {
int launcher_no_gl_driver_here = 0;
}
