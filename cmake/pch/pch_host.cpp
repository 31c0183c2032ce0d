// Compiles nothing: its target only carries a precompiled header that other targets reuse.
