#pragma once

// Installs the message boxes as the core's handlers for warnings, questions
// and critical messages (base/UserQuestions.h, base/CriticalMessage.h). The
// core's texts are plain and may carry outside text (file names, layer names),
// so they are shown exactly as written, never as markup. Called once by main.
void installCoreMessageHandlers();
