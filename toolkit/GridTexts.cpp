/*
 * Holds the grid's fixed texts as a table of rows, each with a key, an English default and a
 * Turkish text. A GridText id cast to an integer is the row index, both for the static row and for
 * the live text. The live texts start as the English defaults on first use, and install()
 * overwrites every one of them with the Turkish text. dropped() names the rows this grid never
 * shows; these still stay in the table.
 */
#include "toolkit/GridTexts.h"

#include <array>

namespace {

// Row order must follow the GridText enum, since row() and text() index this array by int(id)
// without any search; the trailing numbers count rows from 1. Some texts carry markers in both
// languages. "%s" in the intermediary row is a printf-style placeholder, and "\r\n" breaks the
// line. '&' marks the shortcut letter, which differs in Turkish, as in "&Koşul ekle". The
// filter-file row uses the same "Text|pattern" form as the file filters in Dialogs. Bracketed
// texts such as "<boş>" are part of the text itself.
const GridTexts::Row rows[GridTexts::RowCount] = {
    {"scxGridRecursiveLevels", u"You cannot create recursive levels", u"Yinelemeli seviyeler oluşturamazsınız"}, // 1
    {"scxGridDeletingFocusedConfirmationText", u"Delete record?", u"Kayıt silinsin mi ?"},                       // 2
    {"scxGridDeletingSelectedConfirmationText", u"Delete all selected records?",
     u"Seçili tüm kayıtlar silinsin mi ?"},                                                                    // 3
    {"scxGridNoDataInfoText", u"<No data to display>", u"<Gösterilecek kayıt yok>"},                           // 4
    {"scxGridNewItemRowInfoText", u"Click here to add a new row", u"Yeni satır eklemek için buraya tıklayın"}, // 5
    {"scxGridFilterIsEmpty", u"<Filter is Empty>", u"<Filtre boş>"},                                           // 6
    {"scxGridCustomizationFormCaption", u"Customization", u"Özelleştirme"},                                    // 7
    {"scxGridCustomizationFormColumnsPageCaption", u"Columns", u"Sütunlar"},                                   // 8
    {"scxGridGroupByBoxCaption", u"Drag a column header here to group by that column",
     u"Gruplamak istediğiniz kolonu buraya sürükleyin"},                     // 9
    {"scxGridFilterCustomizeButtonCaption", u"Customize...", u"Özelleştir"}, // 10
    {"scxGridColumnsQuickCustomizationHint", u"Click here to show/hide/move columns",
     u"Görünür sütunları seçmek için tıklayın"},                        // 11
    {"scxGridCustomizationFormBandsPageCaption", u"Bands", u"Bantlar"}, // 12
    {"scxGridBandsQuickCustomizationHint", u"Click here to show/hide/move bands",
     u"Görünür bantları seçmek için tıklayın"},                        // 13
    {"scxGridCustomizationFormRowsPageCaption", u"Rows", u"Satırlar"}, // 14
    {"scxGridConverterIntermediaryMissing",
     u"Missing an intermediary component!\r\nPlease add a %s component to the form.",
     u"Bulunamayan aracı bileşen!\r\nLütfen bir %s bileşeni forma ekleyin."},              // 15
    {"scxGridConverterNotExistGrid", u"cxGrid does not exist", u"cxGrid yok"},             // 16
    {"scxGridConverterNotExistComponent", u"Component does not exist", u"Bileşen yok"},    // 17
    {"scxImportErrorCaption", u"Import error", u"İçe aktarım hatası"},                     // 18
    {"scxNotExistGridView", u"Grid view does not exist", u"Grid görünümü yok"},            // 19
    {"cxSFilterOperatorEqual", u"equals", u"eşit"},                                        // 20
    {"cxSFilterOperatorNotEqual", u"does not equal", u"eşit değil"},                       // 21
    {"cxSFilterOperatorLess", u"is less than", u"küçük"},                                  // 22
    {"cxSFilterOperatorLessEqual", u"is less than or equal to", u"küçük veya eşit"},       // 23
    {"cxSFilterOperatorGreater", u"is greater than", u"büyük"},                            // 24
    {"cxSFilterOperatorGreaterEqual", u"is greater than or equal to", u"büyük veya eşit"}, // 25
    {"cxSFilterOperatorLike", u"like", u"içerir"},                                         // 26
    {"cxSFilterOperatorNotLike", u"not like", u"içermez"},                                 // 27
    {"cxSFilterOperatorBetween", u"between", u"arasında"},                                 // 28
    {"cxSFilterOperatorNotBetween", u"not between", u"arasında değil"},                    // 29
    {"cxSFilterOperatorInList", u"in", u"içinde olan"},                                    // 30
    {"cxSFilterOperatorNotInList", u"not in", u"içinde olmayan"},                          // 31
    {"cxSFilterOperatorYesterday", u"is yesterday", u"dün"},                               // 32
    {"cxSFilterOperatorToday", u"is today", u"bugün"},                                     // 33
    {"cxSFilterOperatorTomorrow", u"is tomorrow", u"yarın"},                               // 34
    {"cxSFilterOperatorLastWeek", u"is last week", u"geçen hafta"},                        // 35
    {"cxSFilterOperatorLastMonth", u"is last month", u"geçen ay"},                         // 36
    {"cxSFilterOperatorLastYear", u"is last year", u"geçen sene"},                         // 37
    {"cxSFilterOperatorThisWeek", u"is this week", u"bu hafta"},                           // 38
    {"cxSFilterOperatorThisMonth", u"is this month", u"bu ay"},                            // 39
    {"cxSFilterOperatorThisYear", u"is this year", u"bu sene"},                            // 40
    {"cxSFilterOperatorNextWeek", u"is next week", u"gelecek hafta"},                      // 41
    {"cxSFilterOperatorNextMonth", u"is next month", u"gelecek ay"},                       // 42
    {"cxSFilterOperatorNextYear", u"is next year", u"gelecek sene"},                       // 43
    {"cxSFilterAndCaption", u"and", u"ve"},                                                // 44
    {"cxSFilterOrCaption", u"or", u"veya"},                                                // 45
    {"cxSFilterNotCaption", u"not", u"değil"},                                             // 46
    {"cxSFilterBlankCaption", u"blank", u"boş"},                                           // 47
    {"cxSFilterOperatorIsNull", u"is blank", u"boşluk"},                                   // 48
    {"cxSFilterOperatorIsNotNull", u"is not blank", u"boşluk değil"},                      // 49
    {"cxSFilterOperatorBeginsWith", u"begins with", u"ile başlayan"},                      // 50
    {"cxSFilterOperatorDoesNotBeginWith", u"does not begin with", u"ile başlamayan"},      // 51
    {"cxSFilterOperatorEndsWith", u"ends with", u"ile biten"},                             // 52
    {"cxSFilterOperatorDoesNotEndWith", u"does not end with", u"ile bitmeyen"},            // 53
    {"cxSFilterOperatorContains", u"contains", u"içeren"},                                 // 54
    {"cxSFilterOperatorDoesNotContain", u"does not contain", u"içermeyen"},                // 55
    {"cxSFilterBoxAllCaption", u"(All)", u"Hepsi"},                                        // 56
    {"cxSFilterBoxCustomCaption", u"(Custom...)", u"Özel..."},                             // 57
    {"cxSFilterBoxBlanksCaption", u"(Blanks)", u"(Boş olanlar)"},                          // 58
    {"cxSFilterBoxNonBlanksCaption", u"(NonBlanks)", u"(Boş olmayanlar)"},                 // 59
    {"cxSFilterBoolOperatorAnd", u"AND", u"VE"},                                           // 60
    {"cxSFilterBoolOperatorOr", u"OR", u"VEYA"},                                           // 61
    {"cxSFilterBoolOperatorNotAnd", u"NOT AND", u"VE DEĞİL"},                              // 62
    {"cxSFilterBoolOperatorNotOr", u"NOT OR", u"VEYA DEĞİL"},                              // 63
    {"cxSFilterRootButtonCaption", u"Filter", u"Filtre"},                                  // 64
    {"cxSFilterAddCondition", u"Add &Condition", u"&Koşul ekle"},                          // 65
    {"cxSFilterAddGroup", u"Add &Group", u"&Grup ekle"},                                   // 66
    {"cxSFilterRemoveRow", u"&Remove Row", u"&Satır kaldır"},                              // 67
    {"cxSFilterClearAll", u"Clear &All", u"Hepsini &temizle"},                             // 68
    {"cxSFilterFooterAddCondition", u"press the button to add a new condition",
     u"yeni koşul eklemek için tuşa basın"},                                                                      // 69
    {"cxSFilterGroupCaption", u"applies to the following conditions", u"aşağıdaki koşulları uygulayın"},          // 70
    {"cxSFilterRootGroupCaption", u"<root>", u"<kök>"},                                                           // 71
    {"cxSFilterControlNullString", u"<empty>", u"<boş>"},                                                         // 72
    {"cxSFilterErrorBuilding", u"Can't build filter from source", u"Kaynaktan filtrelenemiyor"},                  // 73
    {"cxSFilterDialogCaption", u"Custom Filter", u"Özel filtre"},                                                 // 74
    {"cxSFilterDialogInvalidValue", u"Invalid value", u"Geçersiz değer"},                                         // 75
    {"cxSFilterDialogUse", u"Use", u"Kullan"},                                                                    // 76
    {"cxSFilterDialogSingleCharacter", u"to represent any single character", u"tek karakteri temsil etmek için"}, // 77
    {"cxSFilterDialogCharactersSeries", u"to represent any series of characters",
     u"peş peşe karakterleri temsil etmek için"},                                                               // 78
    {"cxSFilterDialogOperationAnd", u"AND", u"VE"},                                                             // 79
    {"cxSFilterDialogOperationOr", u"OR", u"VEYA"},                                                             // 80
    {"cxSFilterDialogRows", u"Show rows where:", u"Satırları goster"},                                          // 81
    {"cxSFilterControlDialogCaption", u"Filter builder", u"Filtre hazırlayıcı"},                                // 82
    {"cxSFilterControlDialogNewFile", u"untitled.flt", u"isimsiz.flt"},                                         // 83
    {"cxSFilterControlDialogOpenDialogCaption", u"Open an existing filter", u"Filtre aç"},                      // 84
    {"cxSFilterControlDialogSaveDialogCaption", u"Save the active filter to file", u"Geçerli filtreyi kaydet"}, // 85
    {"cxSFilterControlDialogActionSaveCaption", u"&Save As...", u"&Farklı kaydet"},                             // 86
    {"cxSFilterControlDialogActionOpenCaption", u"&Open...", u"&Aç..."},                                        // 87
    {"cxSFilterControlDialogActionApplyCaption", u"&Apply", u"&Uygula"},                                        // 88
    {"cxSFilterControlDialogActionOkCaption", u"OK", u"Tamam"},                                                 // 89
    {"cxSFilterControlDialogActionCancelCaption", u"Cancel", u"İptal"},                                         // 90
    {"cxSFilterControlDialogFileFilter", u"Filters (*.flt)|*.flt", u"Filtreler (*.flt)|*.flt"},                 // 91
};

// Holds the live texts shared by text() and install(). This function-local static is built on the
// first call from either, so text() before install() returns the English default. The returned
// reference lets install() overwrite the same array in place.
std::array<QString, GridTexts::RowCount>& current()
{
    // The lambda runs once, at initialisation; C++ makes that initialisation happen only once even
    // if first calls race.
    static std::array<QString, GridTexts::RowCount> texts = [] {
        // The array is built locally and then returned, so the static is complete before any
        // caller sees it.
        std::array<QString, GridTexts::RowCount> t;
        // Each defaultText is a UTF-16 literal copied into a QString; the size_t cast turns the
        // int index into a std::array index.
        for (int i = 0; i < GridTexts::RowCount; ++i)
            t[size_t(i)] = QString::fromUtf16(rows[i].defaultText);
        return t;
    }();
    return texts;
}

} // namespace

namespace GridTexts {

// Returns a reference into the static table, valid for the whole run. The id is not range-checked:
// it must be one of the enum's values below RowCount.
const Row& row(GridText id)
{
    // int(id) is both the row index here and the live-text index in text(), so rows[k] and
    // current()[k] describe the same text.
    return rows[int(id)];
}

// Texts already fetched keep the language they had, because text() returns a copy; widgets must
// read their texts after install() to show Turkish.
void install()
{
    auto& texts = current();
    // Every entry is overwritten, so a second call changes nothing; nothing here turns the texts
    // back to English.
    for (int i = 0; i < RowCount; ++i)
        texts[size_t(i)] = QString::fromUtf16(rows[i].turkishText);
}

QString text(GridText id)
{
    // Reads the live array, not the table, so the answer follows install(). The row's own
    // defaultText and turkishText stay reachable through row().
    return current()[size_t(id)];
}

// These eleven ids stay in the table and the enum, so every other id keeps its row index. text()
// still answers for them.
QList<GridText> dropped()
{
    // This grid selects one row at a time, never inserts rows through the grid, has no grouping, no bands,
    // no card rows and no import or design-time converter.
    return {
        GridText::DeletingSelectedConfirmationText,
        GridText::NewItemRowInfoText,
        GridText::GroupByBoxCaption,
        GridText::CustomizationFormBandsPageCaption,
        GridText::BandsQuickCustomizationHint,
        GridText::CustomizationFormRowsPageCaption,
        GridText::ConverterIntermediaryMissing,
        GridText::ConverterNotExistGrid,
        GridText::ConverterNotExistComponent,
        GridText::ImportErrorCaption,
        GridText::NotExistGridView,
    };
}

} // namespace GridTexts
