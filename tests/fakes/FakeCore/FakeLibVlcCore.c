/* Stands in for libvlccore: the loader only loads it to keep it loaded. */
int fake_libvlccore_marker(void) { return 9; }
