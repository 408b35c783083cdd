// Owns the precompiled headers that the project's targets reuse; it compiles to nothing.
