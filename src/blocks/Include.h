// The include element: an assembler file of the user's written into the
// program at one of five places, between the labels BEGININC<n> and
// ENDINC<n>. The assembler reads the file itself; the element keeps the
// number of words it adds, measured in the listing after every Build cycle,
// so that page breaks and the size check count it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "blocks/Element.h"
#include "util/Files.h"

namespace vx {

struct ResourceFlags;

struct IncludeDialogData : DialogData {
  std::string fileName;    // IDatei
  int position = 3;        // RadioGroup1
  std::string codeLength;  // Edit1, decimal
  // "Edit ...": opens the file in an editor; false keeps the form open.
  std::function<bool(const std::string& file)> editFile;
  static constexpr int kHelpContext = 22;
};

// Where a label's line stands in a listing: the address in its first four
// hexadecimal characters, the label a whole word of the line.
struct ListingLabels {
  bool beginFound = false;
  bool endFound = false;
  int begin = 0;
  int end = 0;
};
ListingLabels FindIncludeLabels(const std::string& listing, const std::string& beginLabel,
                                const std::string& endLabel);

class TInc : public TBauteil {
public:
  static constexpr std::uint8_t kKind = kKindInclude;
  static constexpr int kPositions = 5;
  static constexpr int kInterruptPlace = 2;
  // The longest file name a record holds.
  static constexpr int kMaxFileName = 255;

  TInc(Workspace& ws, int x, int y);

  void Draw(Canvas& canvas, int dx, int dy) override;
  void Edit() override;
  void EmitSubroutines(Gen& g) override;
  void EmitInitFirst(Gen& g) override;
  void EmitInitLast(Gen& g) override;
  void EmitMainStart(Gen& g) override;
  void EmitInterrupt(Gen& g) override;
  bool CheckBuild() override;
  void RegisterBytes(const std::string& name) override;
  void PrepareVariables(const std::string& text) override;
  void Record(RecordIO& io) override;
  bool RecordValid() const override;
  void FitToText() override;

  // The dialog's entries, all checked before any is stored: false (and
  // nothing stored) for a length that is not a number from 0 to 65535 or an
  // empty or overlong file name.
  bool Apply(const IncludeDialogData& d);
  // CheckBuild on a listing's text: true when the measured length is the
  // stored one; a listing without both labels reports and answers true,
  // since another pass could not mend it.
  bool Measure(const std::string& listing, ReadStatus read);

  std::string BeginLabel() const;
  std::string EndLabel() const;
  // The listing the assembler writes beside the source.
  std::string ListingFile() const;

  std::uint8_t Position = 3;
  std::string FileName = "INCLUDE.INC";
  std::uint16_t CodeLength = 0;

private:
  void EmitBlock(Gen& g, int place);
  bool NeedsInterruptRoutine(const DeviceParams& device) const;
  bool LeftOut(const DeviceParams& device, const ResourceFlags& resources) const;
};

}  // namespace vx
