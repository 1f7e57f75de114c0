// Linked into the test programs of the sanitizer build only. Libraries loaded at run time (Qt's plugins, the
// GL driver that Mesa loads for the virtual display) are normally unloaded before the leak check at exit, and
// a leak whose allocating code is gone can be neither named nor suppressed. Keeping every library loaded
// until the process ends lets the leak report name the library, so a third-party leak is suppressed by name
// and ours is shown with its source line.
extern "C" int dlclose(void *)
{
    return 0;
}
