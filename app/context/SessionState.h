#pragma once

// Whose state a session answers with: the program's, which the core reads
// through its own accessors (the core/app seam), or state of its own (a
// test's), so that what a feature does through it leaves the program's
// untouched.
enum class SessionState { Program, Own };
