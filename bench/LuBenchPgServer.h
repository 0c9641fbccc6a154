#pragma once

// A throwaway PostgreSQL server for a benchmark, started with the tests'
// script (tests/support/pg_cluster.sh) into a state file of its own, and
// always stopped again: by the destructor, and on Ctrl+C or a plain kill by
// a signal handler. Should the benchmark be killed beyond that, the watcher
// the script leaves ends the server once this process is gone.
//
// The run's own processes that talk to the server (index processes, psql)
// are ended first, as the signal would not reach them: told by watch().
//
// Once started, PgTestServer (tests/support) finds it: start() points
// DRAVELO_TEST_PG_STATE at the state file.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

class LuBenchPgServer
{
public:
    // `scratch` is removed as well when a signal ends the run (the
    // destructors that would remove it do not run then).
    LuBenchPgServer(const QString &script, const QString &stateFile, const QString &scratch)
        : m_script(script)
        , m_state(stateFile)
    {
        // Copied where the signal handler reaches them without allocating.
        copy(s_script, QFile::encodeName(script));
        copy(s_state, QFile::encodeName(stateFile));
        copy(s_scratch, QFile::encodeName(scratch));
    }
    ~LuBenchPgServer() { stop(); }
    LuBenchPgServer(const LuBenchPgServer &) = delete;
    LuBenchPgServer &operator=(const LuBenchPgServer &) = delete;

    bool start()
    {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        std::signal(SIGHUP, onSignal);
        m_started = true;
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("sh"), {m_script, QStringLiteral("start"), m_state});
        const bool ok = p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        const QByteArray said = p.readAll().trimmed();
        if (!ok) {
            std::printf("the PostgreSQL server did not start:\n%s\n", said.constData());
            return false;
        }
        std::printf("%s\n", said.constData());
        qputenv("DRAVELO_TEST_PG_STATE", QFile::encodeName(m_state));
        return true;
    }

    void stop()
    {
        if (!m_started)
            return;
        m_started = false;
        QProcess::execute(QStringLiteral("sh"), {m_script, QStringLiteral("stop"), m_state});
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
    }

    // A process of the run to end with it; unwatch() once it is waited for
    // (its number may be another's then).
    static void watch(qint64 pid)
    {
        for (pid_t &slot : s_children)
            if (slot == 0) {
                slot = pid_t(pid);
                return;
            }
    }
    static void unwatch(qint64 pid)
    {
        for (pid_t &slot : s_children)
            if (slot == pid_t(pid))
                slot = 0;
    }

private:
    static constexpr size_t kPathBytes = 4096;

    static void copy(char (&to)[kPathBytes], const QByteArray &from)
    {
        std::strncpy(to, from.constData(), kPathBytes - 1);
        to[kPathBytes - 1] = '\0';
    }

    // Only what a signal handler may do: fork, exec, wait, _exit.
    static void runAndWait(char *const argv[])
    {
        const pid_t pid = fork();
        if (pid == 0) {
            execv(argv[0], argv);
            _exit(127);
        }
        if (pid > 0) {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }

    static void onSignal(int signal)
    {
        static const char kMessage[] = "\nstopping the PostgreSQL server of this run\n";
        (void)!write(STDOUT_FILENO, kMessage, sizeof kMessage - 1);
        // Killed outright: an index waiting for its server to come back
        // would wait minutes for a polite signal. Its batches are
        // transactions; the database goes with the server anyway.
        for (const pid_t child : s_children)
            if (child > 0)
                kill(child, SIGKILL);
        char sh[] = "/bin/sh", stop[] = "stop", rm[] = "/bin/rm", force[] = "-rf";
        char *const stopArgs[] = {sh, s_script, stop, s_state, nullptr};
        runAndWait(stopArgs);
        if (s_scratch[0]) {
            char *const rmArgs[] = {rm, force, s_scratch, nullptr};
            runAndWait(rmArgs);
        }
        _exit(128 + signal);
    }

    QString m_script;
    QString m_state;
    bool m_started = false;
    static inline char s_script[kPathBytes] = {};
    static inline char s_state[kPathBytes] = {};
    static inline char s_scratch[kPathBytes] = {};
    static inline pid_t s_children[16] = {};
};
