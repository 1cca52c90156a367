#include "document/VariableTextOutput.h"

#include "document/ProjectDocument.h"
#include "shapes/text/VariableText.h"

VariableTextOutput::VariableTextOutput(ProjectDocument* document)
    : document(document)
{
    switchTo(true);
}

VariableTextOutput::~VariableTextOutput()
{
    switchTo(false);
}

void VariableTextOutput::switchTo(bool output)
{
    setEvaluateVariableText(output);
    if (document)
        document->UpdateVariableShapes();
}
