// The property sheet of each part and the value edit that stores one field. Values are checked for
// their form only; a value the vehicle cannot be built with is stored and the build reports it.
#include "studio/studio_document.h"

#include <cmath>

namespace thlm::studio {

namespace {

// Makes the rows for lengths, masses, moduli and whole numbers. The kind matters beyond display,
// because setProperty picks its parsing and its way of storing by it. A whole number is held as a
// double in value too.
Property number(const QString& key, const QString& label, PropertyKind kind, double value,
                const QString& emptyText = {}, const QString& help = {}, bool advanced = false)
{
    Property p;
    p.key = key;
    p.label = label;
    p.kind = kind;
    p.value = value;
    p.emptyText = emptyText;
    p.help = help;
    p.advanced = advanced;
    return p;
}

// The present choice is a position in the list, and callers pass an enum cast to int. The texts
// must therefore stand in the order of the enum's values, or the sheet would show one choice and
// store another.
Property choice(const QString& key, const QString& label, const QStringList& choices, int present,
                const QString& help = {})
{
    Property p;
    p.key = key;
    p.label = label;
    p.kind = PropertyKind::Choice;
    p.choices = choices;
    p.choice = present;
    p.help = help;
    return p;
}

// Makes a row whose value is held in text and not in value, which is why setProperty compares text
// edits with a different member.
Property text(const QString& key, const QString& label, const QString& present, const QString& emptyText = {},
              const QString& help = {}, bool advanced = false)
{
    Property p;
    p.key = key;
    p.label = label;
    p.kind = PropertyKind::Text;
    p.text = present;
    p.emptyText = emptyText;
    p.help = help;
    p.advanced = advanced;
    return p;
}

const PropertyKind L = PropertyKind::Length;
const PropertyKind M = PropertyKind::Mass;

// The stored double a key names in a part, or null when the key is no such field.
double* numberField(VehicleInputs& v, const PartId& id, const QString& key)
{
    // The list cases index without a bounds check, so the caller must have passed the id through
    // contains() first. The pointer leads into v itself: it must be used before v goes away or its
    // lists change. A new numeric row in properties() needs its key here as well, spelled the
    // same, or setProperty refuses the edit.
    switch (static_cast<PartKind>(id.kind)) {
    case PartKind::Vehicle:
        if (key == QLatin1String("bodyDiameterM")) return &v.bodyDiameterM;
        if (key == QLatin1String("surfaceRoughnessM")) return &v.surfaceRoughnessM;
        if (key == QLatin1String("tubeWallThicknessM")) return &v.tubeWallThicknessM;
        if (key == QLatin1String("motorTubeOuterDiameterM")) return &v.motorTubeOuterDiameterM;
        return nullptr;
    case PartKind::Nose:
        if (key == QLatin1String("lengthM")) return &v.nose.lengthM;
        if (key == QLatin1String("massKg")) return &v.nose.massKg;
        if (key == QLatin1String("cgFromTipM")) return &v.nose.cgFromTipM;
        return nullptr;
    case PartKind::BodySection: {
        VehicleBodySection& s = v.body[id.index];
        if (key == QLatin1String("lengthM")) return &s.lengthM;
        if (key == QLatin1String("aftDiameterM")) return &s.aftDiameterM;
        if (key == QLatin1String("massKg")) return &s.massKg;
        return nullptr;
    }
    case PartKind::FinSet: {
        VehicleFinSet& f = v.fins[id.index];
        if (key == QLatin1String("rootChordM")) return &f.rootChordM;
        if (key == QLatin1String("tipChordM")) return &f.tipChordM;
        if (key == QLatin1String("spanM")) return &f.spanM;
        if (key == QLatin1String("sweepM")) return &f.sweepM;
        if (key == QLatin1String("aftOffsetM")) return &f.aftOffsetM;
        if (key == QLatin1String("thicknessM")) return &f.thicknessM;
        if (key == QLatin1String("massKg")) return &f.massKg;
        if (key == QLatin1String("shearModulusPa")) return &f.shearModulusPa;
        return nullptr;
    }
    case PartKind::Mass: {
        VehicleMassItem& m = v.masses[id.index];
        if (key == QLatin1String("massKg")) return &m.massKg;
        if (key == QLatin1String("stationM")) return &m.stationM;
        if (key == QLatin1String("lengthM")) return &m.lengthM;
        return nullptr;
    }
    case PartKind::Motor:
        if (key == QLatin1String("nozzleExitAftM")) return &v.motor.nozzleExitAftM;
        if (key == QLatin1String("hardwareCgFromExitM")) return &v.motor.hardwareCgFromExitM;
        if (key == QLatin1String("tankInnerDiameterM")) return &v.motor.tankInnerDiameterM;
        if (key == QLatin1String("tankLengthM")) return &v.motor.tankLengthM;
        if (key == QLatin1String("tankToGrainM")) return &v.motor.tankToGrainM;
        if (key == QLatin1String("tankDryMassKg")) return &v.motor.tankDryMassKg;
        return nullptr;
    case PartKind::LaunchGuides:
        if (key == QLatin1String("outerDiameterM")) return &v.launchGuides.outerDiameterM;
        if (key == QLatin1String("innerDiameterM")) return &v.launchGuides.innerDiameterM;
        if (key == QLatin1String("lengthM")) return &v.launchGuides.lengthM;
        if (key == QLatin1String("widthM")) return &v.launchGuides.widthM;
        if (key == QLatin1String("heightM")) return &v.launchGuides.heightM;
        return nullptr;
    }
    // Reached only when id.kind holds a number that matches no case above.
    return nullptr;
}

// Position i in the list is the shape with enum value i, which lets setProperty cast a chosen
// position straight back to NoseShape. A shape added to the enum needs the upper bound raised, or
// it could be neither shown nor chosen.
QStringList noseShapeChoices()
{
    QStringList list;
    for (int i = 0; i <= 4; ++i)
        list << noseShapeLabel(static_cast<NoseShape>(i));
    return list;
}

// The same rule as for the nose shapes: the position equals the value of FinEdge, here 0 to 2.
QStringList finEdgeChoices()
{
    QStringList list;
    for (int i = 0; i <= 2; ++i)
        list << finEdgeLabel(static_cast<FinEdge>(i));
    return list;
}

}  // namespace

// The sheet is both what is shown and the list of what may be edited, since setProperty looks its
// key up in the result. Leaving a row out under some condition therefore blocks edits of that
// field too, while its stored value stays as it was.
std::vector<Property> Document::properties(const PartId& id) const
{
    // The list cases below index straight into body, fins and masses, so a stale id has to be
    // turned away before the switch.
    if (!contains(id))
        return {};
    const VehicleInputs& v = vehicle();
    std::vector<Property> list;
    switch (static_cast<PartKind>(id.kind)) {
    case PartKind::Vehicle:
        // The key is the exact string that numberField compares with. It must change in both
        // places together.
        list.push_back(number(QStringLiteral("bodyDiameterM"), QStringLiteral("Body diameter at the nose"), L,
                              v.bodyDiameterM, {},
                              QStringLiteral("The diameter at the base of the nose. A transition changes it further "
                                             "aft.")));
        list.push_back(number(QStringLiteral("surfaceRoughnessM"), QStringLiteral("Surface roughness"), L,
                              v.surfaceRoughnessM, QStringLiteral("smooth"),
                              QStringLiteral("Roughness height of the outer surface, for the friction drag. 0 to 5 mm."),
                              true));
        list.push_back(number(QStringLiteral("tubeWallThicknessM"), QStringLiteral("Body tube wall"), L,
                              v.tubeWallThicknessM, QStringLiteral("not given"),
                              QStringLiteral("For the build drawings only (fin tabs and slots, centering rings); not "
                                             "used in the flight."),
                              true));
        list.push_back(number(QStringLiteral("motorTubeOuterDiameterM"), QStringLiteral("Motor tube outside diameter"),
                              L, v.motorTubeOuterDiameterM, QStringLiteral("not given"),
                              QStringLiteral("For the build drawings only; not used in the flight."), true));
        break;
    case PartKind::Nose:
        // The enum value doubles as the position in the choices, which holds because
        // noseShapeChoices builds its list by counting through the enum.
        list.push_back(choice(QStringLiteral("shape"), QStringLiteral("Shape"), noseShapeChoices(),
                              static_cast<int>(v.nose.shape)));
        list.push_back(number(QStringLiteral("lengthM"), QStringLiteral("Length"), L, v.nose.lengthM));
        list.push_back(number(QStringLiteral("massKg"), QStringLiteral("Mass"), M, v.nose.massKg));
        // The fourth argument is the text for a value that is not given. It names what is used in
        // its place, here the centroid of the shell.
        list.push_back(number(QStringLiteral("cgFromTipM"), QStringLiteral("Centre of gravity from the tip"), L,
                              v.nose.cgFromTipM, QStringLiteral("the centroid of its shell"), {}, true));
        break;
    case PartKind::BodySection: {
        const VehicleBodySection& s = v.body[id.index];
        // The name is passed untrimmed, as stored. The tree trims it, and shows a name made from
        // the section's shape when nothing is left.
        list.push_back(text(QStringLiteral("name"), QStringLiteral("Name"), s.name, QStringLiteral("named by its shape")));
        list.push_back(number(QStringLiteral("lengthM"), QStringLiteral("Length"), L, s.lengthM));
        // Zero is a real setting here and not a missing one: it is how a plain tube is stored, and
        // bodySectionName tests for a value above zero in the same way.
        list.push_back(number(QStringLiteral("aftDiameterM"), QStringLiteral("Aft diameter"), L, s.aftDiameterM,
                              QStringLiteral("the diameter ahead: a tube"),
                              QStringLiteral("Empty or 0 for a tube. A smaller diameter than the one ahead makes a "
                                             "boattail, a larger one a shoulder.")));
        list.push_back(number(QStringLiteral("massKg"), QStringLiteral("Mass"), M, s.massKg, {},
                              QStringLiteral("The section's own structure, taken at the centroid of its surface.")));
        break;
    }
    case PartKind::FinSet: {
        const VehicleFinSet& f = v.fins[id.index];
        // A set with outline points is drawn from them and not from the four trapezoid fields.
        // This flag changes the text of the outline row and locks those fields.
        const bool outlined = !f.outline.isEmpty();
        Property count = number(QStringLiteral("count"), QStringLiteral("Number of fins"), PropertyKind::WholeNumber,
                                f.count, {}, QStringLiteral("3 to 8, equally spaced around the body."));
        list.push_back(count);
        Property outline = text(QStringLiteral("outline"), QStringLiteral("Outline"),
                                outlined ? QStringLiteral("polygon, %1 points").arg(f.outline.size())
                                         : QStringLiteral("trapezoid"),
                                {},
                                QStringLiteral("The fin's planform: the trapezoid of the four fields below, or a "
                                               "polygon edited point by point in the outline editor."));
        // The row only reports the shape. setProperty refuses this key by its name and does not
        // look at readOnly, so both places have to agree on which rows are locked.
        outline.readOnly = true;
        list.push_back(outline);
        const QString trapezoidHelp = QStringLiteral(
            "The trapezoid the outline started from; not used while the set has an outline. Edit the outline's "
            "points, or reset it to a trapezoid.");
        // The four trapezoid rows differ only in key, label, value and help, so they run through
        // one loop and the lock for an outlined set is applied in one place.
        const struct {
            const char* key;
            const char* label;
            double value;
            const char* help;
        } shape[] = {{"rootChordM", "Root chord", f.rootChordM, ""},
                     {"tipChordM", "Tip chord", f.tipChordM, ""},
                     {"spanM", "Span, body to tip", f.spanM, ""},
                     {"sweepM", "Sweep of the tip leading edge", f.sweepM,
                      "How far the tip's leading edge is aft of the root's."}};
        for (const auto& s : shape) {
            Property p = number(QString::fromLatin1(s.key), QString::fromUtf8(s.label), L, s.value, {},
                                QString::fromUtf8(s.help));
            // The numbers stay visible because the trapezoid is kept beside the outline and comes
            // into use again when the outline is cleared. Only the editing stops, and the help
            // text is swapped to say why.
            if (outlined) {
                p.readOnly = true;
                p.help = trapezoidHelp;
            }
            list.push_back(p);
        }
        list.push_back(number(QStringLiteral("aftOffsetM"), QStringLiteral("Root trailing edge ahead of the aft end"),
                              L, f.aftOffsetM, QStringLiteral("flush with the aft end"),
                              QStringLiteral("Measured from the aft end of the body, so a section added aft of the "
                                             "fins moves them with it.")));
        // This row has no stored field behind it. It shows where the last build placed the set, so
        // it exists only after a successful build that placed this set. setProperty treats its key
        // apart and turns an entered station into the stored distance from the aft end.
        if (build.ok && id.index < build.geometry.fins.size())
            list.push_back(number(QStringLiteral("rootLeadingEdgeStationM"), QStringLiteral("Root leading edge station"),
                                  L, build.geometry.fins[id.index].rootLeadingEdgeM, {},
                                  QStringLiteral("From the nose tip. Entering it sets the distance from the aft end "
                                                 "above: body length less this station less the root chord.")));
        list.push_back(number(QStringLiteral("thicknessM"), QStringLiteral("Thickness"), L, f.thicknessM, {},
                              QStringLiteral("Used by the drag build-up and the flutter check. The 3-D CFD treats "
                                             "every fin as a plate of no thickness.")));
        // As with the nose shape, the position in finEdgeChoices is the value of FinEdge.
        list.push_back(choice(QStringLiteral("edge"), QStringLiteral("Edges"), finEdgeChoices(),
                              static_cast<int>(f.edge),
                              QStringLiteral("For the fin's pressure drag in the build-up. Not in the 3-D CFD.")));
        list.push_back(number(QStringLiteral("massKg"), QStringLiteral("Mass of the set"), M, f.massKg, {},
                              QStringLiteral("All the fins of the set, taken at the centroid of the planform.")));
        // The value is a modulus, so setProperty handles it with lengths and masses: a finite
        // number is required and no range is checked.
        list.push_back(number(QStringLiteral("shearModulusPa"), QStringLiteral("Material shear modulus"),
                              PropertyKind::Modulus, f.shearModulusPa, QStringLiteral("no flutter check"),
                              QStringLiteral("The effective shear modulus of a solid fin, for the flutter check."),
                              true));
        list.push_back(text(QStringLiteral("shearModulusSource"), QStringLiteral("Source of the shear modulus"),
                            f.shearModulusSource, {}, {}, true));
        break;
    }
    case PartKind::Mass: {
        const VehicleMassItem& m = v.masses[id.index];
        list.push_back(text(QStringLiteral("name"), QStringLiteral("Name"), m.name));
        list.push_back(number(QStringLiteral("massKg"), QStringLiteral("Mass"), M, m.massKg));
        list.push_back(number(QStringLiteral("stationM"), QStringLiteral("Station of its centre of gravity"), L,
                              m.stationM, {}, QStringLiteral("From the nose tip, aft positive.")));
        list.push_back(number(QStringLiteral("lengthM"), QStringLiteral("Drawn length"), L, m.lengthM,
                              QStringLiteral("drawn as a point"),
                              QStringLiteral("How long it is drawn. The mass acts at its station.")));
        break;
    }
    case PartKind::Motor: {
        const VehicleMotorFit& m = v.motor;
        // Signed on purpose: a positive value puts the exit behind the body end, zero puts it
        // flush, and a negative one puts it inside.
        list.push_back(number(QStringLiteral("nozzleExitAftM"), QStringLiteral("Nozzle exit aft of the body end"), L,
                              m.nozzleExitAftM, QStringLiteral("at the aft end"),
                              QStringLiteral("Negative: the exit is inside the body.")));
        list.push_back(number(QStringLiteral("hardwareCgFromExitM"),
                              QStringLiteral("Hardware centre of gravity ahead of the exit"), L, m.hardwareCgFromExitM,
                              QStringLiteral("mid chamber and nozzle"), {}, true));
        // The tank rows belong to hybrid engines only. For other engine types setProperty does not
        // find these keys and refuses them, but tank values entered earlier stay in the vehicle.
        if (project.engineType == EngineType::Hybrid) {
            list.push_back(number(QStringLiteral("tankInnerDiameterM"), QStringLiteral("Oxidizer tank inner diameter"),
                                  L, m.tankInnerDiameterM));
            list.push_back(number(QStringLiteral("tankLengthM"), QStringLiteral("Oxidizer tank length"), L,
                                  m.tankLengthM, QStringLiteral("from the tank's volume")));
            list.push_back(number(QStringLiteral("tankToGrainM"), QStringLiteral("Tank to the grain"), L,
                                  m.tankToGrainM, {}, {}, true));
            list.push_back(number(QStringLiteral("tankDryMassKg"), QStringLiteral("Tank dry mass"), M,
                                  m.tankDryMassKg));
        }
        break;
    }
    case PartKind::LaunchGuides: {
        const VehicleLaunchGuides& g = v.launchGuides;
        // The three texts are written out by hand, so their order has to follow the numeric values
        // of LaunchGuideKind. A position picked here is cast straight to that enum in setProperty.
        list.push_back(choice(QStringLiteral("kind"), QStringLiteral("Kind"),
                              {QStringLiteral("None"), QStringLiteral("Launch lugs"), QStringLiteral("Rail buttons")},
                              static_cast<int>(g.kind),
                              QStringLiteral("Only their drag is modelled. Their mass belongs in the masses.")));
        // The rows below follow the stored kind, so a change of kind changes the sheet. Only the
        // kind is written then: the dimensions of lugs and buttons are separate fields, except
        // that both kinds share the count, and they keep their values while hidden.
        if (g.kind != LaunchGuideKind::None)
            list.push_back(number(QStringLiteral("count"), QStringLiteral("Number"), PropertyKind::WholeNumber, g.count));
        if (g.kind == LaunchGuideKind::Lug) {
            list.push_back(number(QStringLiteral("outerDiameterM"), QStringLiteral("Lug outside diameter"), L,
                                  g.outerDiameterM));
            list.push_back(number(QStringLiteral("innerDiameterM"), QStringLiteral("Lug bore"), L, g.innerDiameterM));
            list.push_back(number(QStringLiteral("lengthM"), QStringLiteral("Lug length"), L, g.lengthM));
        } else if (g.kind == LaunchGuideKind::Button) {
            list.push_back(number(QStringLiteral("widthM"), QStringLiteral("Button width"), L, g.widthM));
            list.push_back(number(QStringLiteral("heightM"), QStringLiteral("Button height above the body"), L,
                                  g.heightM));
        }
        break;
    }
    default:
        return {};
    }
    return list;
}

// Returns true only when a new value was stored and committed. False covers two cases that the
// caller tells apart by the error text: a refusal goes through refuse() with a message, and a
// value equal to the present one clears the text. The steps are to check the part, find the row,
// parse the value by the row's kind, change a copy and then commit.
bool Document::setProperty(const PartId& id, const QString& key, const QVariant& value, QString* error)
{
    const PartKind kind = static_cast<PartKind>(id.kind);
    // This has to come before the sheet is built: properties() gives an empty list for a missing
    // part, and the user would then be told that the value does not exist instead of the part.
    if (!contains(id))
        return refuse(error, QStringLiteral("That part is no longer in the vehicle."));
    // The sheet is a local copy that must live until the end of the method, since property points
    // into it. It holds the values from before the edit, which is what the checks for an unchanged
    // value need.
    const std::vector<Property> sheet = properties(id);
    const Property* property = nullptr;
    for (const Property& p : sheet)
        if (p.key == key)
            property = &p;
    if (!property)
        return refuse(error, QStringLiteral("%1 has no value named %2.").arg(partKey(id), key));
    if (kind == PartKind::FinSet) {
        if (key == QLatin1String("outline"))
            return refuse(error, QStringLiteral("Edit the outline's points in the outline editor."));
        // Only the four trapezoid fields are locked by an outline. Thickness, mass, edges, aft
        // offset and the rest stay editable.
        const bool outlined = !vehicle().fins[id.index].outline.isEmpty();
        if (outlined
            && (key == QLatin1String("rootChordM") || key == QLatin1String("tipChordM") || key == QLatin1String("spanM")
                || key == QLatin1String("sweepM")))
            return refuse(error, QStringLiteral("This fin set has an outline: edit its points, or reset it to a "
                                                "trapezoid."));
    }

    // The change goes into a copy, so a refusal further down leaves the vehicle as it was.
    VehicleInputs edited = vehicle();
    switch (property->kind) {
    case PropertyKind::Length:
    case PropertyKind::Mass:
    case PropertyKind::Modulus: {
        // The parse can succeed and still give infinity or NaN, for example from a variant that
        // already holds such a double, so both tests are needed. No range is checked: a length of
        // -1 is stored and left for the build to report.
        bool ok = false;
        const double x = value.toDouble(&ok);
        if (!ok || !std::isfinite(x))
            return refuse(error, QStringLiteral("%1 needs a number.").arg(property->label));
        // The comparison is exact. Entering the same number again makes no commit, while the
        // smallest real difference counts as an edit.
        if (x == property->value) {
            if (error)
                error->clear();
            return false;
        }
        // The sheet has this row only after a successful build, so reaching this branch means that
        // build.geometry can be read. The key must be caught before numberField, which does not
        // know it.
        if (key == QLatin1String("rootLeadingEdgeStationM")) {
            // Not stored: the station sets the distance of the root trailing edge from the aft end.
            VehicleFinSet& f = edited.fins[id.index];
            f.aftOffsetM = build.geometry.lengthM - x - f.rootChordM;
        } else {
            // The pointer leads into the edited copy and not into the live vehicle. The id passed
            // contains() above, so the unchecked indexing in numberField holds.
            double* field = numberField(edited, id, key);
            if (!field)
                return refuse(error, QStringLiteral("%1 has no value named %2.").arg(partKey(id), key));
            *field = x;
        }
        break;
    }
    case PropertyKind::WholeNumber:
    case PropertyKind::Choice: {
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok)
            return refuse(error, QStringLiteral("%1 needs a whole number.").arg(property->label));
        // Only choices have a range, because their number is cast to an enum. The launch guide
        // kind has three texts, so 2 is accepted and 3 is refused. A count goes through: 12 fins
        // are stored even though the help text says 3 to 8.
        if (property->kind == PropertyKind::Choice && (n < 0 || n >= property->choices.size()))
            return refuse(error, QStringLiteral("%1 has no such choice.").arg(property->label));
        // Choices keep their present position in choice, whole numbers keep theirs in value as a
        // double. Counts started as integers, so casting back gives the same number.
        const int present = property->kind == PropertyKind::Choice ? property->choice
                                                                   : static_cast<int>(property->value);
        if (n == present) {
            if (error)
                error->clear();
            return false;
        }
        // The part kind is tested along with the key because fin sets and launch guides both use
        // the key "count". A new choice or whole number row needs its own branch: without one the
        // copy stays unchanged and the edit would still be committed and reported as done.
        if (kind == PartKind::Nose && key == QLatin1String("shape"))
            edited.nose.shape = static_cast<NoseShape>(n);
        else if (kind == PartKind::FinSet && key == QLatin1String("edge"))
            edited.fins[id.index].edge = static_cast<FinEdge>(n);
        else if (kind == PartKind::FinSet && key == QLatin1String("count"))
            edited.fins[id.index].count = n;
        else if (kind == PartKind::LaunchGuides && key == QLatin1String("kind"))
            edited.launchGuides.kind = static_cast<LaunchGuideKind>(n);
        else if (kind == PartKind::LaunchGuides && key == QLatin1String("count"))
            edited.launchGuides.count = n;
        break;
    }
    case PropertyKind::Text: {
        // The text is compared and stored exactly as typed, spaces included. An empty name is
        // allowed and brings back the name that the tree makes up.
        const QString t = value.toString();
        if (t == property->text) {
            if (error)
                error->clear();
            return false;
        }
        // Body sections and masses have a single text row, their name, so the key need not be
        // tested. Fin sets have two, but the outline key was refused further up.
        if (kind == PartKind::BodySection)
            edited.body[id.index].name = t;
        else if (kind == PartKind::Mass)
            edited.masses[id.index].name = t;
        else if (kind == PartKind::FinSet && key == QLatin1String("shearModulusSource"))
            edited.fins[id.index].shearModulusSource = t;
        break;
    }
    }

    const QString propertyLabel = property->label.toLower();
    // The copy replaces the vehicle before the label is looked up, so a renamed part appears under
    // its new name: changing "Bay" to "Payload" is described as "Payload: name". The part key
    // stands in if no row matches.
    vehicle() = edited;
    QString partLabel = partKey(id);
    for (const PartRow& row : parts())
        if (row.id == id)
            partLabel = row.label;
    // The second string joins the part key and the field key, so repeated edits of one field carry
    // the same string and edits of different fields carry different ones.
    commit(QStringLiteral("%1: %2").arg(partLabel, propertyLabel), partKey(id) + QLatin1Char('/') + key);
    return true;
}

}  // namespace thlm::studio
