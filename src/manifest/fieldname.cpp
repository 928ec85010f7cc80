/*
 * Turns the core's ErrorField into the JSON path a car manifest uses for the same input, and puts
 * that path into a failure's English message. ManifestFieldName chooses a path from the field's
 * Input kind and adds Index and Item as bracketed numbers where the kind needs them.
 * MessageWithField calls it and inserts the result just before the reason text that EnglishReason
 * gives for the same error info.
 */
#include "manifest/fieldname.h"

namespace vehiquo {

std::string ManifestFieldName(const ErrorField& field) {
  // Both bracket strings are built before the switch, though only some cases use them; Index 1 and
  // Item 0 with ColourTexture give "colours[1].textures[0]".
  const std::string index = "[" + std::to_string(field.Index) + "]";
  const std::string item = "[" + std::to_string(field.Item) + "]";
  switch (field.Input) {
    case InputField::None:
    // ManufacturerName has no manifest path, so it gets the same empty result as None, and
    // MessageWithField then leaves the message unchanged.
    case InputField::ManufacturerName:
      return "";
    case InputField::CarName:
      return "name";
    case InputField::ModelName:
      return "model";
    case InputField::Manufacturer:
      return "manufacturer";
    case InputField::TemplateVehicle:
      return "properties_of";
    case InputField::Colours:
      return "colours";
    case InputField::ColourName:
      return "colours" + index + ".name";
    case InputField::ColourModel:
      return "colours" + index + ".model";
    case InputField::ColourTexture:
      return "colours" + index + ".textures" + item;
    case InputField::CommonTexture:
      return "common_textures" + item;
    case InputField::ExplosionFile:
      return "explosion.file";
    case InputField::ExplosionCar:
      return "explosion.car";
    case InputField::PreviewFile:
      return "preview.file";
    case InputField::PreviewCar:
      return "preview.car";
    case InputField::ShadowCar:
      return "shadow_of";
    case InputField::Drive:
      return "drive";
    case InputField::Steering:
      return "steering";
    case InputField::Handbrake:
      return "handbrake";
    case InputField::Exhaust:
      return "exhaust";
    case InputField::CarData:
      return "car_data" + index;
    case InputField::VehicleRecordFile:
      return "properties.vehicle_record";
    case InputField::CyclopediaRecordFile:
      return "properties.cyclopedia_record";
  }
  // Reached only for an Input value outside the listed cases, which is then treated as no field.
  return "";
}

std::string MessageWithField(const std::exception& failure) {
  std::string message = failure.what();
  // Only the core's Error carries an ErrorField; any other exception's message is returned as it
  // is.
  const auto* error = dynamic_cast<const Error*>(&failure);
  if (error == nullptr) return message;
  const std::string field = ManifestFieldName(error->Info().Field);
  if (field.empty()) return message;
  // The core's message is the reason, or a file and the reason: the field goes in front
  // of the reason.
  const std::string reason = EnglishReason(error->Info());
  // The reason is searched for inside the whole message, so a leading file name stays first and
  // the field lands between it and the reason; when the reason is not found, the field goes in
  // front of everything.
  const std::size_t at = message.find(reason);
  return at == std::string::npos ? field + ": " + message : message.insert(at, field + ": ");
}

}  // namespace vehiquo
