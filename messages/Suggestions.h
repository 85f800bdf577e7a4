#pragma once

#include <QString>

class DataSet;
class DataSource;

// The suggestions and complaints of this computer's user: the rows of B2B_ONERI_SIKAYET filed under the
// dealer and the user's name (`UserLogin.ADISOYADI`), on a dataset of its own (`ADODataSet1`).
class Suggestions
{
public:
    Suggestions();
    ~Suggestions();
    Suggestions(const Suggestions&) = delete;
    Suggestions& operator=(const Suggestions&) = delete;

    static constexpr int SubjectLength = 200; // BASLIK
    static constexpr int MessageLength = 500; // KONU, line ends included
    static constexpr int MinimumSubject = 5;
    static constexpr int MinimumMessage = 20;

    // The message as it is stored and measured: its lines, each followed by CR LF.
    static QString messageText(const QString& typed);

    // Re-opens the list for the logged-in dealer and user.
    void open();
    // Files a new message (not answered) at the current time and lists it.
    void add(const QString& subject, const QString& typedMessage);

    DataSet* dataSet() const { return m_list; }
    DataSource* dataSource() const { return m_source; }

private:
    DataSet* m_list;
    DataSet* m_insert;
    DataSource* m_source;
};
