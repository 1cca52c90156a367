#include "shell/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, OptionsAndTheFileArgument)
{
    struct Case {
        QStringList arguments;
        QString file;
        QString deviceName;
        bool debugLog;
        bool debugLogFirst;
        bool forceNew;
    };
    const QList<Case> cases = {
        {{"prog"}, "", "", false, false, false},
        {{"prog", "a.qvpj2"}, "a.qvpj2", "", false, false, false},
        {{"prog", "--devname", "Laser1"}, "", "Laser1", false, false, false},
        {{"prog", "--devname", "Laser1", "a.svg"}, "a.svg", "Laser1", false, false, false},
        {{"prog", "a.svg", "--prefsdir", "/p"}, "a.svg", "", false, false, false},
        {{"prog", "--prefsdir", "/p"}, "", "", false, false, false},
        {{"prog", "-d"}, "", "", true, true, false},
        {{"prog", "a.svg", "-d", "--forcenew"}, "a.svg", "", true, false, true},
        {{"prog", "-d", "a.svg"}, "a.svg", "", true, true, false},
        {{"prog", "first.svg", "second.svg"}, "second.svg", "", false, false, false},
        {{"prog", "--devname"}, "", "", false, false, false},
        {{"prog", "-D", "--ForceNew"}, "--ForceNew", "", false, false, false},
    };
    for (const Case& c : cases) {
        const CommandLine line = CommandLine::parse(c.arguments);
        const std::string name = c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.file, c.file) << name;
        EXPECT_EQ(line.deviceName, c.deviceName) << name;
        EXPECT_EQ(line.debugLog, c.debugLog) << name;
        EXPECT_EQ(line.debugLogFirst, c.debugLogFirst) << name;
        EXPECT_EQ(line.forceNew, c.forceNew) << name;
    }
}

TEST(CommandLine, ArgumentsOfAFreshCopy)
{
    struct Case {
        QStringList current;
        QString prefsFolder;
        bool keepArguments;
        QString file;
        QStringList expected;
    };
    const QList<Case> cases = {
        {{"prog", "--prefsdir", "D:/p", "file.qvpj2"}, "/new", true, "", {"file.qvpj2", "--forcenew", "--prefsdir", "/new"}},
        {{"prog", "--forcenew", "-d", "--forcenew"}, "", true, "ignored.svg", {"-d", "--forcenew"}},
        {{"prog", "-d", "file.qvpj2"}, "/cfg", false, "", {"--forcenew", "--prefsdir", "/cfg"}},
        {{"prog"}, "", false, "/tmp/x.qvpj2", {"--forcenew", "/tmp/x.qvpj2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(newInstanceArguments(c.current, c.prefsFolder, c.keepArguments, c.file), c.expected)
            << c.current.join(' ').toStdString();
}
