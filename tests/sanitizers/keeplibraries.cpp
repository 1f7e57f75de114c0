// Linked into the test programs of the sanitizer build only. At exit Qt unloads its plugins, and Mesa the GL
// driver it loaded for the virtual display, before the leak check runs: memory that only such a library's own
// data still pointed to then counts as leaked, and with the library gone the report can neither name nor
// suppress it. Keeping every library loaded until the process ends avoids both.
extern "C" int dlclose(void *)
{
    return 0;
}
