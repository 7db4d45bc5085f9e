#pragma once

#include "XSession.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTime>

// The real Orca screen reader in an X session, keys pressed as a user presses
// them, and what Orca spoke after each, read from its debug log once it ends.
class Orca
{
public:
    // The session must have its accessibility bus started.
    explicit Orca(const XSession &session);
    ~Orca();
    Orca(const Orca &) = delete;
    Orca &operator=(const Orca &) = delete;

    // Starts Orca and waits until it listens: empty if it does, else why not.
    QString start();
    // The program whose work on a key Orca's speech waits for (with the
    // processes it starts).
    void follow(qint64 program) { m_program = program; }
    // Presses keys (xdotool's arguments), gives Orca time to speak and
    // returns the press's number.
    int press(const QStringList &xdotool, int settleMs = 1500);
    int press(const QString &keys, int settleMs = 1500) { return press({"key", keys}, settleMs); }
    // Gives Orca and the program time to speak and waits until both are done.
    void settle(int ms) const;
    // Ends Orca and reads what it said; false if its log holds no speech.
    bool stop();

    // What was spoken from one press until the next (-1: before the first),
    // as words.
    QString saidAfter(int press) const;
    // Whether every pattern is found in what was said after the press; if
    // not, warns with the whole transcript.
    bool heard(int press, const QStringList &facts) const;
    // Every press with what was said after it, one a line.
    QString transcript() const;
    // What Orca printed and the end of its debug log.
    QString output() const;
    // A pattern of words said as such, not as part of others ("1" is not in
    // "1k4").
    static QString words(const QString &pattern);

private:
    struct Utterance {
        QTime at;
        QString text;
    };
    struct Press {
        QTime at;
        QString keys;
    };

    bool isListening() const;
    qint64 orcaItself() const;

    const XSession &m_session;
    QString m_accessibilityBus;
    QProcess m_unshare;
    qint64 m_program = 0;
    QList<Press> m_presses;
    QList<Utterance> m_spoken;
};
