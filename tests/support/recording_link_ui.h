/*
 * Stands in for the link's interface. Every call is appended to a public list or counter, and
 * errorDialogue answers from `answers` in order.
 */
#pragma once

#include "link/link_ui.h"

#include <QByteArrayList>
#include <QList>

// Records what the device link shows and answers the error dialogue from a script.
class RecordingLinkUi final : public LinkUi {
public:
    void showError(const QByteArray& text) override { errors.append(text); }
    void showInfo(const QByteArray& text) override { infos.append(text); }
    StepResult errorDialogue(const QByteArray& text, bool skipEnabled) override
    {
        dialogues.append(text);
        // Kept index for index with `dialogues`.
        dialogueSkipEnabled.append(skipEnabled);
        // Once the scripted answers run out, every further dialogue is stopped.
        return answers.isEmpty() ? StepResult::Stop : answers.takeFirst();
    }
    void setStatusText(const QByteArray& text) override { statuses.append(text); }
    // Begin and end are counted apart; equal counts mean each download that began also ended.
    void beginMailDownload() override { ++mailDownloadsBegun; }
    void setMailProgressLine(const QByteArray& line) override { mailLines.append(line); }
    void endMailDownload() override { ++mailDownloadsEnded; }

    QByteArrayList errors;
    QByteArrayList infos;
    QByteArrayList dialogues;
    QList<bool> dialogueSkipEnabled;
    QList<StepResult> answers;
    QByteArrayList statuses;
    QByteArrayList mailLines;
    int mailDownloadsBegun = 0;
    int mailDownloadsEnded = 0;
};
