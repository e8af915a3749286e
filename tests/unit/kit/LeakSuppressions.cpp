// The leak checker of the sanitizer build reads its default suppressions from this hook.
// fontconfig, brought up by pango for the text tests, keeps caches for the life of the
// process and drops its last pointers to some of them, so they show as leaks at exit. They
// are not ours and cannot be freed while pango may still use them; anything leaked by the
// kit itself passes through no fontconfig frame and is still reported.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
