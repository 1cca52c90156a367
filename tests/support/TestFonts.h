#pragma once

#include <QString>
#include <QTemporaryDir>

// A renamed copy of DejaVu Sans (fonts-dejavu-core), installed as an
// application font for the lifetime of the object: the font tests' way to know
// which families the font database lists, and to install and uninstall one
// (both send the toolkit's font-database-changed notification). Made with
// python3-fonttools (tests/data/fonts/rename-font.py).
class TestFont
{
public:
    explicit TestFont(const QString& family);
    ~TestFont();
    TestFont(const TestFont&) = delete;
    TestFont& operator=(const TestFont&) = delete;

    // Empty when installed, else why not (for GTEST_SKIP or a failure).
    QString error() const { return problem; }
    // Uninstalls the font now (the destructor then does nothing).
    void remove();

private:
    QTemporaryDir folder;
    QString problem;
    int id = -1;
};
