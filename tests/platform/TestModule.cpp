// A shared library for a test to load from a program folder of its own.
extern "C" int tarvikTestModule()
{
    return 42;
}
