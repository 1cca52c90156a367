#pragma once

#include <QString>

class Protocol;

// How a job on the machine ended, as far as its controller confirmed it. Every
// driver family reports the end of a job through reportJobOutcome, so that the
// program says the same thing whatever the machine.
enum class JobOutcome : int {
    Completed, // the controller confirmed the end
    Stopped,   // the user's Stop (or a way out of the program) ended it
    // A lost or late reply, a controller that fell silent or a link that went:
    // nothing says the machine stopped, so the program never claims it did.
    Unknown,
};

// The family's own account of a completed job: its text ("Stream completed in
// 1:05", "Job completed in 0:12"), the level it goes at and whether the family
// announces the end with the job-finished event.
struct JobCompletion {
    QString text;
    int level = 0;
    bool postsFinishedEvent = false;
};

QString jobStoppedText();
QString jobStateUnknownText();
// Why a job was refused while the last one's state is unknown.
QString jobRefusedWhileStateUnknownText();

// Reports the outcome through the driver's message callback (nothing without
// one). Completed: the completion's text at its level, then the job-finished
// event when the family posts one; that event follows nothing else. Stopped:
// "Job stopped" on the status line. Unknown: "Job state unknown: the machine
// may still be running. Check it." on the status line; Stop stays the user's
// way to end whatever still runs. Callable from any thread.
void reportJobOutcome(const Protocol& driver, JobOutcome outcome, const JobCompletion& completion = {});
