#pragma once
// The column-title dialogs of the six master tables.

#include <QList>
#include <QPointer>

#include "core/widgets/grid/datagrid.h"
#include "masterdata/tb_caozuo_frm.h"

namespace jxc {

// One field of a column-title dialog: the column and the caption its label is designed with.
struct TitleField {
    const char* column;
    const char* caption;
};

// A page of a column-title dialog; the first page is "主要信息".
struct TitlePage {
    const char* title;
    QList<TitleField> fields;
};

// What tells one column-title dialog from another.
struct TitleDialogDefinition {
    const char* name;     // window name, e.g. "spzd_caozuo_frm"
    const char* caption;  // window caption
    const char* section;  // title section of data/sys.ini
    QList<TitlePage> pages;
};

// Column-title dialog: the user renames the titles under which the columns of one master
// table are shown everywhere. "确定" writes every box into the title section (an empty box
// writes an empty title) and retitles the grid of the list window that opened it.
class ColumnTitleDialog : public TTb_caozuo_frm {
    Q_OBJECT
public:
    ColumnTitleDialog(const TitleDialogDefinition& definition, DataGrid* ownerGrid,
                      QWidget* parent = nullptr);

    const QString& section() const { return section_; }
    // "确定": false when the settings file could not be written (the dialog then stays open).
    bool save();

private:
    QString section_;
    QPointer<DataGrid> ownerGrid_;
};

// The six dialogs; each knows its fields, pages and section.
const TitleDialogDefinition& spzdDefinition();
const TitleDialogDefinition& khzdDefinition();
const TitleDialogDefinition& ghszdDefinition();
const TitleDialogDefinition& ywyzdDefinition();
const TitleDialogDefinition& ckzdDefinition();
const TitleDialogDefinition& gscczdDefinition();

// Goods column titles (section sp).
class Tspzd_caozuo_frm : public ColumnTitleDialog {
    Q_OBJECT
public:
    explicit Tspzd_caozuo_frm(DataGrid* ownerGrid, QWidget* parent = nullptr)
        : ColumnTitleDialog(spzdDefinition(), ownerGrid, parent) {}
};

// Customer column titles (section sjk).
class Tkhzd_caozuo_frm : public ColumnTitleDialog {
    Q_OBJECT
public:
    explicit Tkhzd_caozuo_frm(DataGrid* ownerGrid, QWidget* parent = nullptr)
        : ColumnTitleDialog(khzdDefinition(), ownerGrid, parent) {}
};

// Supplier column titles (section ghshang).
class Tghszd_caozuo_frm : public ColumnTitleDialog {
    Q_OBJECT
public:
    explicit Tghszd_caozuo_frm(DataGrid* ownerGrid, QWidget* parent = nullptr)
        : ColumnTitleDialog(ghszdDefinition(), ownerGrid, parent) {}
};

// Staff column titles (section ywy).
class Tywyzd_caozuo_frm : public ColumnTitleDialog {
    Q_OBJECT
public:
    explicit Tywyzd_caozuo_frm(DataGrid* ownerGrid, QWidget* parent = nullptr)
        : ColumnTitleDialog(ywyzdDefinition(), ownerGrid, parent) {}
};

// Warehouse column titles (section ck).
class Tckzd_caozuo_frm : public ColumnTitleDialog {
    Q_OBJECT
public:
    explicit Tckzd_caozuo_frm(DataGrid* ownerGrid, QWidget* parent = nullptr)
        : ColumnTitleDialog(ckzdDefinition(), ownerGrid, parent) {}
};

// Fund account column titles (section gscc).
class Tgscczd_caozuo_frm : public ColumnTitleDialog {
    Q_OBJECT
public:
    explicit Tgscczd_caozuo_frm(DataGrid* ownerGrid, QWidget* parent = nullptr)
        : ColumnTitleDialog(gscczdDefinition(), ownerGrid, parent) {}
};

}  // namespace jxc
