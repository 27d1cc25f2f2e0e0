// dse init | list | show | export | import: the draw-set library from the command line,
// through the same data servers and draw-set model the editor uses.

#include "DemoLibrary.h"
#include "DrawSet.h"
#include "DrawSetConsts.h"
#include "DrawSetLibrary.h"
#include "DrawSetSession.h"
#include "DseCommands.h"
#include "LvdJson.h"
#include "VDIText.h"
#include "VectorDrawing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>

namespace {

QString S(const char* AText) { return QString::fromUtf8(AText); }

// Options common to the library commands; positional arguments in order.
struct TLibArgs {
  QStringList Positional;
  int Region = 1;
  bool Json = false, Force = false;
  QString Name, Format;
  int TypeID = -1;
  bool HasType = false;
};

// Returns -1 when the arguments were good, else the exit code after the message.
int ParseLibArgs(const QString& ACommand, const QStringList& AArgs, const QStringList& AAllowed, TLibArgs& AOut,
                 TDseIO& AIO) {
  for (int I = 0; I < AArgs.size(); ++I) {
    const QString& A = AArgs[I];
    if (!A.startsWith(QLatin1String("--")) || A == QLatin1String("--")) {
      AOut.Positional << A;
      continue;
    }
    if (!AAllowed.contains(A))
      return UsageError(AIO, ACommand, S("unknown option '%1'").arg(A));
    const bool TakesValue = A == QLatin1String("--region") || A == QLatin1String("--name") ||
                            A == QLatin1String("--type") || A == QLatin1String("--format");
    if (TakesValue && I + 1 >= AArgs.size())
      return UsageError(AIO, ACommand, S("%1 needs a value").arg(A));
    if (A == QLatin1String("--region")) {
      if (!TryStrToInt(AArgs[++I], AOut.Region))
        return UsageError(AIO, ACommand, S("--region takes a whole number"));
      if (CalcRuleIDOfRegion(AOut.Region) < 0)
        return UsageError(AIO, ACommand, S("区域代码 %1 没有对应的计算规则").arg(AOut.Region));
    } else if (A == QLatin1String("--type")) {
      if (!TryStrToInt(AArgs[++I], AOut.TypeID))
        return UsageError(AIO, ACommand, S("--type takes a whole number"));
      AOut.HasType = true;
    } else if (A == QLatin1String("--name")) {
      AOut.Name = Trim(AArgs[++I]);
    } else if (A == QLatin1String("--format")) {
      AOut.Format = AArgs[++I].toLower();
      if (AOut.Format != QLatin1String("xml") && AOut.Format != QLatin1String("bin"))
        return UsageError(AIO, ACommand, S("--format must be xml or bin"));
    } else if (A == QLatin1String("--json")) {
      AOut.Json = true;
    } else if (A == QLatin1String("--force")) {
      AOut.Force = true;
    }
  }
  return -1;
}

// The library and one open draw set, loaded as the editor loads it.
struct TOpenDrawSet {
  std::shared_ptr<TDrawSetLibrary> Lib;
  std::unique_ptr<TDrawSetSession> Session;
  TVectorDrawing Drawing;
};

// Raises Exception when the library or the draw set is not there.
void OpenDrawSet(const TLibArgs& AArgs, int AID, TOpenDrawSet& AOut) {
  SetRegionSettings(AArgs.Region);
  AOut.Lib = TDrawSetLibrary::Open(AArgs.Positional[0]);
  AOut.Session = std::make_unique<TDrawSetSession>(*AOut.Lib);
  AOut.Session->FetchDrawSets();
  AOut.Session->LoadDrawSet(AID, AOut.Drawing);
}

// A table cell: tabs, line breaks and other control characters print as escapes, so
// no name can make a row of its own.
QString Cell(const QString& AText) {
  QString R;
  for (const QChar C : AText) {
    if (C == QLatin1Char('\t')) R += QLatin1String("\\t");
    else if (C == QLatin1Char('\n')) R += QLatin1String("\\n");
    else if (C == QLatin1Char('\r')) R += QLatin1String("\\r");
    else if (C == QLatin1Char('\\')) R += QLatin1String("\\\\");
    else if (C.category() == QChar::Other_Control) R += QStringLiteral("\\x%1").arg(C.unicode(), 2, 16, QLatin1Char('0'));
    else R += C;
  }
  return R;
}

std::map<int, QString> TypeNames(TDrawSetLibrary& ALib) {
  std::map<int, QString> R;
  for (const TPacketRow& Row : DataSvr::GetDrawSetTypes(ALib).Rows)
    R[Row.Values[0].toInt()] = Row.Values[1].toString();
  return R;
}

int Init(const QStringList& AArgs, TDseIO& AIO) {
  TLibArgs A;
  if (const int Rc = ParseLibArgs(S("init"), AArgs, {S("--force")}, A, AIO); Rc >= 0)
    return Rc;
  if (A.Positional.size() != 1)
    return UsageError(AIO, S("init"), S("init takes one LIBRARY"));
  CreateDemoLibrary(A.Positional[0], A.Force);
  auto Lib = TDrawSetLibrary::Open(A.Positional[0]);
  // one arg() call: a URI's %2F must not be taken for a placeholder
  AIO.Out << S("created %1: %2 draw sets, %3 bar pictures\n")
                 .arg(Lib->Db().Location(), QString::number(DataSvr::GetDrawSets(*Lib).Rows.size()),
                      QString::number(DataSvr::GetBarPics(*Lib).Rows.size()));
  return ecOk;
}

int List(const QStringList& AArgs, TDseIO& AIO) {
  TLibArgs A;
  if (const int Rc = ParseLibArgs(S("list"), AArgs, {S("--region")}, A, AIO); Rc >= 0)
    return Rc;
  if (A.Positional.size() != 1)
    return UsageError(AIO, S("list"), S("list takes one LIBRARY"));
  SetRegionSettings(A.Region);
  auto Lib = TDrawSetLibrary::Open(A.Positional[0]);
  const auto Types = TypeNames(*Lib);
  const TDataPacket Sets = DataSvr::GetDrawSets(*Lib);
  // by type, in the types' order, then draw sets without a known type
  std::vector<std::pair<int, QString>> Order;
  for (const TPacketRow& Row : DataSvr::GetDrawSetTypes(*Lib).Rows)
    Order.push_back({Row.Values[0].toInt(), Row.Values[1].toString()});
  Order.push_back({INT_MIN, S("(无类型)")});
  AIO.Out << "ID\tTYPE\tNAME\tBARS\tPARAMS\n";
  for (const auto& [TypeID, TypeName] : Order)
    for (int R = 0; R < Sets.Rows.size(); ++R) {
      const int T = Sets.Value(R, S("DrawSetTypeID")).isNull() ? -1 : Sets.Value(R, S("DrawSetTypeID")).toInt();
      const bool Mine = TypeID == INT_MIN ? Types.count(T) == 0 : T == TypeID;
      if (!Mine)
        continue;
      const int ID = Sets.Value(R, S("DrawSetID")).toInt();
      AIO.Out << ID << '\t' << Cell(TypeName) << '\t' << Cell(Sets.Value(R, S("DrawSetName")).toString()) << '\t'
              << DataSvr::GetDrawSetBars(*Lib, ID).Rows.size() << '\t'
              << DataSvr::GetDrawSetParams(*Lib, ID, CalcRuleID).Rows.size() << '\n';
    }
  return ecOk;
}

int Show(const QStringList& AArgs, TDseIO& AIO) {
  TLibArgs A;
  if (const int Rc = ParseLibArgs(S("show"), AArgs, {S("--region"), S("--json")}, A, AIO); Rc >= 0)
    return Rc;
  int ID;
  if (A.Positional.size() != 2 || !TryStrToInt(A.Positional[1], ID))
    return UsageError(AIO, S("show"), S("show takes LIBRARY and a draw-set ID"));
  TOpenDrawSet Open;
  OpenDrawSet(A, ID, Open);
  TDrawSet& DS = *Open.Session->DrawSet();
  const auto Types = TypeNames(*Open.Lib);
  const QString TypeName = Types.count(DS.TypeID()) ? Types.at(DS.TypeID()) : S("(无类型)");
  QJsonArray Bars, Params;
  for (int I = 0; I < DS.Bars().Count(); ++I) Bars.append(BarJson(*DS.Bars().GetItems(I), Open.Drawing));
  for (int I = 0; I < DS.Params().Count(); ++I) Params.append(ParamJson(*DS.Params().GetItems(I)));
  if (A.Json) {
    const QJsonObject O{{S("id"), DS.ID()},        {S("name"), DS.Name()},         {S("typeId"), DS.TypeID()},
                        {S("type"), TypeName},     {S("region"), RegionCode},      {S("calcRuleId"), CalcRuleID},
                        {S("items"), Open.Drawing.Count()}, {S("bars"), Bars}, {S("params"), Params}};
    AIO.Out << QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Indented));
    return ecOk;
  }
  AIO.Out << S("图集 %1：%2\n类型：%3\n图形对象：%4\n").arg(DS.ID()).arg(DS.Name(), TypeName).arg(Open.Drawing.Count());
  AIO.Out << S("\n钢筋（%1）\n").arg(Bars.size());
  for (const QJsonValue& V : Bars) {
    const QJsonObject B = V.toObject();
    AIO.Out << S("  [%1] %2  图号 %3  钢筋信息 %4  图形 %5%6\n")
                   .arg(B[S("barId")].toInt())
                   .arg(B[S("barNum")].toString())
                   .arg(B[S("barPicId")].toInt())
                   .arg(B[S("barInfo")].toString(), B[S("items")].toString(),
                        B[S("remark")].toString().isEmpty() ? QString() : S("  备注 ") + B[S("remark")].toString());
    for (const QString& Line : B[S("script")].toString().split(u'\n'))
      AIO.Out << "      " << Line << '\n';
  }
  AIO.Out << S("\n变量（%1）\n").arg(Params.size());
  for (const QJsonValue& V : Params) {
    const QJsonObject P = V.toObject();
    AIO.Out << S("  [%1] %2 = %3 %4  图形 %5").arg(P[S("paramId")].toInt()).arg(P[S("code")].toString(),
                                                                             P[S("value")].toString(),
                                                                             P[S("unit")].toString())
                   .arg(P[S("item")].toInt());
    if (!P[S("validateExpr")].toString().isEmpty())
      AIO.Out << S("  校验 %1（%2）").arg(P[S("validateExpr")].toString(), P[S("invalidMsg")].toString());
    AIO.Out << '\n';
  }
  return ecOk;
}

int Export(const QStringList& AArgs, TDseIO& AIO) {
  TLibArgs A;
  if (const int Rc = ParseLibArgs(S("export"), AArgs, {S("--region"), S("--format")}, A, AIO); Rc >= 0)
    return Rc;
  int ID;
  if (A.Positional.size() != 3 || !TryStrToInt(A.Positional[1], ID))
    return UsageError(AIO, S("export"), S("export takes LIBRARY, a draw-set ID and OUT.lvd"));
  TOpenDrawSet Open;
  OpenDrawSet(A, ID, Open);
  if (!Open.Drawing.SaveToFile(A.Positional[2], A.Format == QLatin1String("bin") ? sfBin : sfXML)) {
    AIO.Err << S("error: 无法写入 %1\n").arg(A.Positional[2]);
    return ecFailed;
  }
  AIO.Out << S("exported draw set %1 (%2 items) to %3\n").arg(ID).arg(Open.Drawing.Count()).arg(A.Positional[2]);
  return ecOk;
}

int Import(const QStringList& AArgs, TDseIO& AIO) {
  TLibArgs A;
  if (const int Rc = ParseLibArgs(S("import"), AArgs, {S("--region"), S("--name"), S("--type")}, A, AIO); Rc >= 0)
    return Rc;
  if (A.Positional.size() != 2)
    return UsageError(AIO, S("import"), S("import takes LIBRARY and IN.lvd"));
  if (A.Name.isEmpty())
    return UsageError(AIO, S("import"), S("--name NAME is required and must not be blank"));
  if (std::any_of(A.Name.begin(), A.Name.end(), [](QChar C) { return C.category() == QChar::Other_Control; }))
    return UsageError(AIO, S("import"), S("图集名称不能含有制表符、换行等控制字符"));
  SetRegionSettings(A.Region);
  TVectorDrawing Drawing;
  Drawing.LoadFromFile(A.Positional[1]);
  auto Lib = TDrawSetLibrary::Open(A.Positional[0]);
  if (A.HasType && A.TypeID != -1 && TypeNames(*Lib).count(A.TypeID) == 0) {
    AIO.Err << S("error: 图集类型 %1 不存在\n").arg(A.TypeID);
    return ecFailed;
  }
  TBytesStream Blob;
  if (!Drawing.SaveToStream(Blob, sfXML)) {
    AIO.Err << S("error: 图形无法保存\n");
    return ecFailed;
  }
  // The new number is the highest plus one as read; another program adding a draw set
  // at the same moment takes it first, and then this import takes the next one.
  for (int Attempt = 0;; ++Attempt) {
    TClientDataSet SetDS, BarDS, ParamDS;
    SetDS.SetData(DataSvr::GetDrawSets(*Lib));
    BarDS.SetData(DataSvr::GetDrawSetBars(*Lib, -1));
    ParamDS.SetData(DataSvr::GetDrawSetParams(*Lib, -1, CalcRuleID));
    TDrawSets Sets(&SetDS, &BarDS, &ParamDS);
    TDrawSet* New = Sets.Add(Sets.MaxID() + 1, A.Name, A.TypeID, true);
    Blob.SetPosition(0);
    New->SetVectorDrawing(Blob);
    TDrawSetDeltas Deltas;
    Deltas[1] = SetDS.Delta();
    QString Refusal;
    if (DataSvr::SaveDrawSets(*Lib, Deltas, CalcRuleID, Refusal)) {
      AIO.Out << S("imported %1 as draw set %2 (%3 items)\n")
                     .arg(A.Positional[1], QString::number(New->ID()), QString::number(Drawing.Count()));
      return ecOk;
    }
    if (!Refusal.contains(S("已被其他用户添加")) || Attempt >= 50) {
      AIO.Err << "error: " << Refusal << '\n';
      return ecFailed;
    }
  }
}

int CopyLib(const QStringList& AArgs, TDseIO& AIO) {
  TLibArgs A;
  if (const int Rc = ParseLibArgs(S("copy-library"), AArgs, {S("--force")}, A, AIO); Rc >= 0)
    return Rc;
  if (A.Positional.size() != 2)
    return UsageError(AIO, S("copy-library"), S("copy-library takes SRC and DST"));
  const qint64 Rows = CopyLibrary(A.Positional[0], A.Positional[1], A.Force);
  auto Target = TDrawSetLibrary::Open(A.Positional[1]);
  AIO.Out << S("copied %1 rows to %2: %3 draw sets, %4 bar pictures\n")
                 .arg(QString::number(Rows), Target->Db().Location(),
                      QString::number(DataSvr::GetDrawSets(*Target).Rows.size()),
                      QString::number(DataSvr::GetBarPics(*Target).Rows.size()));
  return ecOk;
}

int Guarded(int (*ARun)(const QStringList&, TDseIO&), const QStringList& AArgs, TDseIO& AIO) {
  try {
    return ARun(AArgs, AIO);
  } catch (const Exception& X) {
    AIO.Err << "error: " << X.Message() << '\n';
    return ecFailed;
  }
}

const char* const kLibraryHelp =
    "LIBRARY is an SQLite file or a PostgreSQL connection URI, for example\n"
    "postgresql://user:password@server/dse or postgresql:///dse?host=/run/postgresql\n\n";

const char* const kRegionHelp =
    "  --region N   region code (default 1): selects the script, drawing and notation columns\n"
    "               and the params' calculation rule\n";

}  // namespace

void RegisterLibraryCommands(TDseCommandLine& ACommands) {
  ACommands.Register({S("init"), S("create a draw-set library with demo content"),
                      S("Usage: dse init LIBRARY [--force]\n\n"
                        "Creates a draw-set library with six node details, a bar picture catalogue and\n"
                        "dictionaries. An existing library is replaced only with --force; a file appears\n"
                        "only when complete, a server's tables only when committed.\n\n") +
                          S(kLibraryHelp),
                      [](const QStringList& A, TDseIO& IO) { return Guarded(Init, A, IO); }});
  ACommands.Register({S("list"), S("list the draw sets of a library by type"),
                      S("Usage: dse list LIBRARY [--region N]\n\nPrints ID, TYPE, NAME, BARS, PARAMS, tab-separated.\n\n") +
                          S(kLibraryHelp) + S(kRegionHelp),
                      [](const QStringList& A, TDseIO& IO) { return Guarded(List, A, IO); }});
  ACommands.Register({S("show"), S("show one draw set with its bars, params and scripts"),
                      S("Usage: dse show LIBRARY ID [--json] [--region N]\n\n") + S(kLibraryHelp) + S(kRegionHelp),
                      [](const QStringList& A, TDseIO& IO) { return Guarded(Show, A, IO); }});
  ACommands.Register({S("export"), S("write a draw set's drawing to a drawing file"),
                      S("Usage: dse export LIBRARY ID OUT.lvd [--format xml|bin] [--region N]\n\n"
                        "Writes the drawing only (XML form unless --format bin).\n\n") +
                          S(kLibraryHelp) + S(kRegionHelp),
                      [](const QStringList& A, TDseIO& IO) { return Guarded(Export, A, IO); }});
  ACommands.Register({S("import"), S("add a drawing file to a library as a new draw set"),
                      S("Usage: dse import LIBRARY IN.lvd --name NAME [--type ID] [--region N]\n\n"
                        "Adds the drawing only, as a new draw set without bars or params.\n\n") +
                          S(kLibraryHelp) + S(kRegionHelp),
                      [](const QStringList& A, TDseIO& IO) { return Guarded(Import, A, IO); }});
  ACommands.Register({S("copy-library"), S("copy a whole library between files and servers"),
                      S("Usage: dse copy-library SRC DST [--force]\n\n"
                        "Copies every draw set, picture and dictionary of SRC into a new library DST.\n"
                        "An existing library at DST is replaced only with --force. DST appears complete\n"
                        "or not at all: a file is moved into place at the end, a server's tables are\n"
                        "written in one transaction.\n\n") +
                          S(kLibraryHelp),
                      [](const QStringList& A, TDseIO& IO) { return Guarded(CopyLib, A, IO); }});
}
