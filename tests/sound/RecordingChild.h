#pragma once

// Sound tests that must hear what is played run one of their tests again in
// a child process on OpenAL's wave-file output (ALSOFT_CONF names a config
// whose [wave] file is the recording).

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <string>
#include <utility>
#include <vector>

struct TChildRun {
    bool Finished = false;
    int ExitCode = -1;
    std::string Output;
};

// Runs the test binary's test `filter` with the wave output and the
// variables given (the child's flag among them), and waits for it.
inline TChildRun RunRecordingChild(const std::string& filter, const std::string& alsoftConf,
                                   const std::vector<std::pair<QString, QString>>& variables) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ALSOFT_DRIVERS", "wave");
    env.insert("ALSOFT_CONF", QString::fromStdString(alsoftConf));
    for (const auto& [name, value] : variables)
        env.insert(name, value);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=" + QString::fromStdString(filter)});
    TChildRun run;
    run.Finished = child.waitForFinished(60000);
    run.ExitCode = child.exitCode();
    run.Output = child.readAll().toStdString();
    return run;
}
