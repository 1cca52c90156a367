#pragma once

#include <QObject>

class AppContext;
class JobRoad;
class QAction;

// Convert to Cut: the unlocked selection becomes the paths the laser would
// follow on the current machine (built through the job road, output nothing),
// one group on the document's layers, in one undo step. The window builds it
// once the job panel exists; it connects the form's action itself.
class ConvertToCut : public QObject
{
    Q_OBJECT
public:
    ConvertToCut(AppContext& context, JobRoad& road, QAction* action, QObject* parent = nullptr);

    void run();

private:
    AppContext& context;
    JobRoad& road;
};
