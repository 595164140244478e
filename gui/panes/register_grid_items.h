#pragma once
// Rows of the registers view: a register row shows its record's value as text of the
// policy, a group row shows three registers as one wider value. Rows point into the view's
// record list and can be rebound to another record (another profile).

#include <QString>
#include <exception>
#include <string>
#include <vector>

#include "gui/propertygrid/grid_item.h"
#include "gui/support/qt_text.h"
#include "logic/register_record.h"

namespace riradevir {

template <class Policy>
class TRegGroupGridItem;

template <class Policy>
class TRegisterGridItem : public CPropertyGridItem {
 public:
  explicit TRegisterGridItem(TRegisterRecord* record)
      : CPropertyGridItem(ToQString(record->caption)), record_(record) {
    ShowRecord();
  }

  // Typed text: a value the policy cannot read leaves the row as it was, silently.
  void SetValue(const QString& text) override {
    std::uint16_t value = 0;
    if (Parse(text, value)) ShowCurrent(value);
  }
  void OnBeforeInsert() override { ShowRecord(); }
  virtual void SetReferenceText(const QString& text) {
    std::uint16_t value = 0;
    if (Parse(text, value)) ShowReference(value);
  }

  void ShowCurrent(std::uint16_t value) {
    record_->currentValue = value;
    CPropertyGridItem::SetValue(ToQString(Policy::word2str(value)));
    if (group_) group_->RefreshCurrentText();
  }
  void ShowReference(std::uint16_t value) {
    record_->referenceValue = value;
    SetDefaultValue(ToQString(Policy::word2str(value)));
    if (group_) group_->RefreshReferenceText();
  }
  void Rebind(TRegisterRecord* record) {
    record_ = record;
    ShowRecord();
  }

  TRegisterRecord& Record() const { return *record_; }
  TRegGroupGridItem<Policy>* Group() const { return group_; }
  // Differs from the compared snapshot.
  bool IsMarked() const override { return record_->difference.has_value(); }
  void SetGroup(TRegGroupGridItem<Policy>* group) { group_ = group; }

 private:
  static bool Parse(const QString& text, std::uint16_t& value) {
    try {
      value = Policy::str2word(text.toStdString());
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  void ShowRecord() {
    ShowCurrent(record_->currentValue);
    ShowReference(record_->referenceValue);
  }

  TRegisterRecord* record_;
  TRegGroupGridItem<Policy>* group_ = nullptr;
};

template <class Policy>
class TRegGroupGridItem : public CPropertyGridItem {
 public:
  using TMember = TRegisterGridItem<Policy>;
  using CPropertyGridItem::CPropertyGridItem;

  // Members in value order, most significant word first.
  void AddMember(TMember* item) {
    members_.push_back(item);
    item->SetGroup(this);
    SetValue(CurrentText());
    RefreshReferenceText();
  }
  const std::vector<TMember*>& Members() const { return members_; }
  bool IsMarked() const override {
    for (const TMember* member : members_)
      if (member->IsMarked()) return true;
    return false;
  }

  virtual QString CurrentText() const { return Text(&TRegisterRecord::currentValue); }
  QString ReferenceText() const { return Text(&TRegisterRecord::referenceValue); }

  // Text of the whole value: each member takes its two bytes; a text the policy cannot
  // read is discarded and the row shows its members again.
  void SetValue(const QString& text) override {
    try {
      const auto bytes = Policy::str2bytes(text.toStdString(), 2 * members_.size());
      for (std::size_t k = 0; k < members_.size(); ++k) {
        members_[k]->ShowCurrent(static_cast<std::uint16_t>(bytes[2 * k] << 8 | bytes[2 * k + 1]));
      }
    } catch (const std::exception&) {
    }
    RefreshCurrentText();
  }
  void OnBeforeInsert() override {
    RefreshCurrentText();
    RefreshReferenceText();
  }
  void RefreshCurrentText() { CPropertyGridItem::SetValue(CurrentText()); }
  void RefreshReferenceText() { SetDefaultValue(ReferenceText()); }

 private:
  QString Text(std::uint16_t TRegisterRecord::*value) const {
    typename Policy::TBytes bytes;
    bytes.reserve(2 * members_.size());
    for (const TMember* member : members_) {
      const std::uint16_t word = member->Record().*value;
      bytes.push_back(static_cast<std::uint8_t>(word >> 8));
      bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    }
    return ToQString(Policy::bytes2str(bytes));
  }

  std::vector<TMember*> members_;
};

}  // namespace riradevir
