#pragma once

#include <QList>
#include <QString>

// The texts of the data grid and its filter dialogs, one per row of the localisation table, in its order.
enum class GridText : int {
    RecursiveLevels,
    DeletingFocusedConfirmationText,
    DeletingSelectedConfirmationText,
    NoDataInfoText,
    NewItemRowInfoText,
    FilterIsEmpty,
    CustomizationFormCaption,
    CustomizationFormColumnsPageCaption,
    GroupByBoxCaption,
    FilterCustomizeButtonCaption,
    ColumnsQuickCustomizationHint,
    CustomizationFormBandsPageCaption,
    BandsQuickCustomizationHint,
    CustomizationFormRowsPageCaption,
    ConverterIntermediaryMissing,
    ConverterNotExistGrid,
    ConverterNotExistComponent,
    ImportErrorCaption,
    NotExistGridView,
    OperatorEqual,
    OperatorNotEqual,
    OperatorLess,
    OperatorLessEqual,
    OperatorGreater,
    OperatorGreaterEqual,
    OperatorLike,
    OperatorNotLike,
    OperatorBetween,
    OperatorNotBetween,
    OperatorInList,
    OperatorNotInList,
    OperatorYesterday,
    OperatorToday,
    OperatorTomorrow,
    OperatorLastWeek,
    OperatorLastMonth,
    OperatorLastYear,
    OperatorThisWeek,
    OperatorThisMonth,
    OperatorThisYear,
    OperatorNextWeek,
    OperatorNextMonth,
    OperatorNextYear,
    AndCaption,
    OrCaption,
    NotCaption,
    BlankCaption,
    OperatorIsNull,
    OperatorIsNotNull,
    OperatorBeginsWith,
    OperatorDoesNotBeginWith,
    OperatorEndsWith,
    OperatorDoesNotEndWith,
    OperatorContains,
    OperatorDoesNotContain,
    BoxAllCaption,
    BoxCustomCaption,
    BoxBlanksCaption,
    BoxNonBlanksCaption,
    BoolOperatorAnd,
    BoolOperatorOr,
    BoolOperatorNotAnd,
    BoolOperatorNotOr,
    RootButtonCaption,
    AddCondition,
    AddGroup,
    RemoveRow,
    ClearAll,
    FooterAddCondition,
    GroupCaption,
    RootGroupCaption,
    ControlNullString,
    ErrorBuilding,
    DialogCaption,
    DialogInvalidValue,
    DialogUse,
    DialogSingleCharacter,
    DialogCharactersSeries,
    DialogOperationAnd,
    DialogOperationOr,
    DialogRows,
    ControlDialogCaption,
    ControlDialogNewFile,
    ControlDialogOpenDialogCaption,
    ControlDialogSaveDialogCaption,
    ControlDialogActionSaveCaption,
    ControlDialogActionOpenCaption,
    ControlDialogActionApplyCaption,
    ControlDialogActionOkCaption,
    ControlDialogActionCancelCaption,
    ControlDialogFileFilter,
};

// The grid's vocabulary. Until install() runs the grid speaks English; install() puts the Turkish texts in
// force for every grid and dialog created or painted afterwards (it runs once, from the main window's
// creation, before any other window exists).
namespace GridTexts {

struct Row {
    const char* identifier; // the resource identifier the row replaces
    const char16_t* defaultText;
    const char16_t* turkishText;
};

constexpr int RowCount = 91;
const Row& row(GridText id);

// Applies the whole Turkish table in table order.
void install();
// The text in force.
QString text(GridText id);
// The rows our grid has no counterpart for: their texts are kept in the table but nothing shows them.
QList<GridText> dropped();

} // namespace GridTexts

inline QString gridText(GridText id)
{
    return GridTexts::text(id);
}
