#pragma once

class ProjectDocument;

// While it lives, variable text and barcodes show the values a job burns in
// place of their templates: the global switch is on and the document's
// variable shapes are regenerated; they show their templates again when it
// ends, whatever the outcome. GUI thread only.
class VariableTextOutput
{
public:
    // document may be null (no shapes to regenerate).
    explicit VariableTextOutput(ProjectDocument* document);
    ~VariableTextOutput();
    VariableTextOutput(const VariableTextOutput&) = delete;
    VariableTextOutput& operator=(const VariableTextOutput&) = delete;

private:
    void switchTo(bool output);

    ProjectDocument* document;
};
